// Feeds arbitrary bytes to the project reader as the embedded project, then
// plays what was read for a few frames. The only acceptable failures are the
// loader's refusals. Each input starts from the same device log and random
// sequence, so that a finding replays from its input alone and the recorded
// draws of earlier inputs never pile up.
#include <cstdint>
#include <memory>

#include "app/composition/register_all_classes.h"
#include "core/random.h"
#include "particles/presets/engine/particle_system_ctrl.h"
#include "particles/tree/physics_base.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zor::RegisterAllClasses();
  // A mutated emitter may fill a tree to its bound in one frame; a million
  // tree particles under the sanitizers pass the fuzzer's memory limit, so the
  // fuzzer plays with a smaller bound (the same code path, a lower number).
  zor::ParticleBudget::limit = 1 << 16;
  // Likewise for the control systems, whose births allocate.
  zor::ZOR_ParticleSystemCtrl::liveLimit = 1 << 16;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zor;
  static gfx::RecordingDevice device(64, 64);
  device.ClearLog();
  CurrentDeviceRecord().device = &device;
  SRand(1);
  try {
    std::unique_ptr<ShowRoot> root = LoadProjectBytes({data, size});
    root->PrepareSlides();
    root->SetFitMode(1);
    for (float t : {0.0f, 0.5f, 20.0f, 40.0f}) {
      root->Update(t);
      root->Render();
      device.ClearLog();  // nothing reads it, and a large show would keep every frame's copies
    }
    for (PointerTarget* target : root->PointerTargets()) target->Click(1, 1);
    root->OnLostDevice();
    root->OnResetDevice();
  } catch (const TQ_Error&) {
  } catch (uint32_t) {
  }
  return 0;
}
