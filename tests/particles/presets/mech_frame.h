#pragma once
// One frame of a control-engine render object as a slide draws it, for the
// pixel tests of the engine's systems and of the preset kinds.
#include <cstdint>

#include "particles/presets/engine/particle_system_mech.h"
#include "player/render/slide_renderer.h"

namespace zor::test {

// The picture, then `mech` with the passes it announced (the target cleared
// and the renderer's frame begun first when it announced any).
template <class Device>
void DrawMechFrame(Device& device, TQ_2D_Light& renderer, ZOR_ParticleSystemMech& mech) {
  const int32_t passes = mech.NeedsPass();
  device.BeginScene();
  if (passes > 0) {
    device.Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1, 0);
    renderer.BeginFrame();
  }
  renderer.DrawBackground(0);
  renderer.RenderObjects({&mech}, passes);
  device.EndScene();
}

}  // namespace zor::test
