#pragma once
// Everything a draw depends on, with Direct3D 9's initial values. Both back
// ends keep one; the recording back end snapshots it at every draw.
#include <array>
#include <cstdint>
#include <memory>

#include "core/math/types.h"
#include "platform/device/d3d_types.h"
#include "platform/device/resource.h"
#include "platform/device/shader_program.h"

namespace zor::gfx {

struct StreamSource {
  std::shared_ptr<VertexBuffer> buffer;
  uint32_t offset = 0;
  uint32_t stride = 0;
};

struct DeviceState {
  DeviceState();

  std::array<uint32_t, kRenderStateCount> render{};
  std::array<std::array<uint32_t, kTextureStageStateCount>, kMaxTextureStages> stage{};
  std::array<std::array<uint32_t, kSamplerStateCount>, kMaxTextureStages> sampler{};
  std::array<std::shared_ptr<Texture>, kMaxTextureStages> textures;

  Matrix world, view, projection;
  std::array<Matrix, kMaxTextureStages> texture_transform;

  D3DMATERIAL9 material;
  D3DLIGHT9 light;
  bool light_enabled = false;
  std::array<Plane, kMaxClipPlanes> clip_planes{};

  D3DVIEWPORT9 viewport;
  uint32_t fvf = 0;
  StreamSource stream;
  std::shared_ptr<IndexBuffer> indices;
  std::shared_ptr<Surface> render_target;
  std::shared_ptr<Surface> depth_stencil;
  std::shared_ptr<ShaderProgram> shader;  // null: fixed-function stages
  // The shader's variant for the pixels outside hinted draw bounds (see
  // Device::HintDrawBounds); null where it has none.
  std::shared_ptr<ShaderProgram> shader_outside;

  // The stored value of a bump-environment state, as the float it carries.
  float StageFloat(int stage, D3DTEXTURESTAGESTATETYPE type) const;
};

}  // namespace zor::gfx
