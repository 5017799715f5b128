#pragma once
// A textured quad in screen pixels (XYZRHW | DIFFUSE | TEX1).
#include <string_view>

#include "player/device/frame_texture_set.h"
#include "player/render/quad_mesh.h"

namespace zor {

struct TexturedQuad : QuadMesh {
  TextureRef texture;

  void CreateBuffer() { CreateStrip<ScreenTexturedVertex>(); }
  // Each corner (x, y, 0, rhw = z, u, v) from the rectangle's corner.
  void WriteCorners(const QuadRect& rect);
  // The texture with the rectangle's corners, every colour opaque white.
  void SetTexturedRect(const TextureRef& texture, const QuadRect& rect);
  // The texture from the player's own "DDS" resource `name`; no texture without one.
  void LoadResourceTexture(std::u16string_view name, const QuadRect& rect);
};

}  // namespace zor
