/*
 * Writes the four vertices of a textured screen quad in two passes over the same buffer, position
 * and texture coordinates first, colour second.
 */
#include "player/render/textured_quad.h"

#include "platform/resources/resource_pack.h"
#include "player/device/texture_maker.h"

namespace zor {

void TexturedQuad::WriteCorners(const QuadRect& rect) {
  ScreenTexturedVertex* v = vertices.Lock<ScreenTexturedVertex>();
  if (!v) return;
  for (int i = 0; i < 4; ++i) {
    const QuadCorner& c = rect.c[i];
    v[i].x = c.x;
    v[i].y = c.y;
    v[i].z = 0;
    v[i].rhw = c.z;
    v[i].u = c.u;
    v[i].v = c.v;
  }
  vertices.Unlock();
}

void TexturedQuad::SetTexturedRect(const TextureRef& t, const QuadRect& rect) {
  texture = t;
  CreateBuffer();
  WriteCorners(rect);
  // WriteCorners leaves the colour alone, so a second lock sets it once the first is released; a
  // failed lock skips the write.
  if (ScreenTexturedVertex* v = vertices.Lock<ScreenTexturedVertex>()) {
    for (int i = 0; i < 4; ++i) v[i].colour = 0xFFFFFFFFu;
    vertices.Unlock();
  }
}

void TexturedQuad::LoadResourceTexture(std::u16string_view name, const QuadRect& rect) {
  // Dropped before the lookup, so a missing pack or resource cannot leave the previous texture
  // showing.
  texture.reset();
  const ResourcePack* pack = OwnResources();
  const auto bytes = pack ? pack->Find("DDS", name) : std::nullopt;
  if (!bytes) return;
  TextureRequest request;
  request.filter = tex_filter::kNone;
  request.mip_filter = tex_filter::kNone;
  SetTexturedRect(MakeTexture(*bytes, request).texture, rect);
}

}  // namespace zor
