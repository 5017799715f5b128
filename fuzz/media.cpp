// Random bytes into the picture and mesh loaders: nothing may crash, hang or
// read out of bounds, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/media/texture_image.h"
#include "platform/media/x_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  zor::TextureRequest request;
  if (size % 2) request.filter = zor::tex_filter::kNone;
  if (size % 3 == 0) {
    request.mip_levels = zor::tex_filter::kDefault;
    request.mip_filter = zor::tex_filter::kDefault;
  }
  if (size % 5 == 0) request.format = zor::PixelFormat::DXT1;
  if (auto image = zor::LoadTextureImage(bytes, request)) {
    volatile uint32_t sink = image->Width();
    (void)sink;
  }
  if (auto mesh = zor::LoadXMesh(bytes)) {
    volatile float sink = mesh->sphere.radius;
    (void)sink;
  }
  return 0;
}
