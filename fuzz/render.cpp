// A slide renderer's stored level read from arbitrary bytes, then its camera
// mapped over a picture and a view of any size and moved for a few seconds:
// reading must fail cleanly, and the picture mapping must stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/io/archive.h"
#include "core/io/resource_buffer.h"
#include "core/io/stream_error.h"
#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

bool Finite(const Matrix& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

void Run(const uint8_t* data, size_t size) {
  if (size < 6) return;
  const uint32_t version = data[0] % 4;
  const uint32_t pictureWidth = data[1] * 16u, pictureHeight = data[2] * 16u;
  const uint32_t mode = data[3] % 4;
  const float viewW = float(data[4] * 8), viewH = float(data[5] * 8);
  ResourceBuffer source;
  source.SetMemory(data + 6, size - 6);
  TQ_IOF_Archive archive(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
  TQ_2D_Light renderer;
  try {
    renderer.Load(archive, version);
  } catch (const StreamFormatError&) {
    return;
  }
  static gfx::RecordingDevice device(640, 480);
  device.ClearLog();  // the camera's state changes of earlier inputs are of no use here
  DeviceRecord& record = CurrentDeviceRecord();
  record.device = &device;
  record.backBufferWidth = 640;
  record.backBufferHeight = 480;
  RenderContext context;
  context.MakeCurrent();
  renderer.screenQuad.SetPictureTexture({nullptr, pictureWidth, pictureHeight, 1.0f});
  renderer.MapPicture(QuadRect::FromSize(viewW, viewH));
  renderer.SetFitMode(FitMode(mode));
  renderer.SetCameraActive(true);
  for (int frame = 0; frame < 200; ++frame) renderer.UpdateCamera(float(frame) * 0.05f);
  if (!Finite(context.pictureToTarget) || !Finite(context.targetToPicture)) abort();
  record = DeviceRecord{};
}

}  // namespace
}  // namespace zor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor::Run(data, size);
  return 0;
}
