/*
 * Shows a picture as a textured strip measured in its own pixels, with the origin at the corner of
 * texture coordinate 0, 0. The size is kept in pictureInfo, so picture and buffer may be set in
 * either order; whichever comes second writes the corners.
 */
#include "player/render/picture_quad.h"

#include "player/device/render_targets.h"
#include "player/document/doc_res_manager.h"

namespace zor {

void PictureQuad::CreateBuffer() {
  if (CreateStrip<WorldTexturedVertex>()) WritePositions();
}

void PictureQuad::SetPicture(const TQ_ImageFileLink& link) {
  TQ_DocResManager* document = CurrentDocument();
  SetPictureTexture(document ? FirstTexture(document->GetTextures(link.Key())) : TextureInfo{});
}

void PictureQuad::SetPictureTexture(const TextureInfo& info) {
  pictureInfo = info;
  texture = info.texture;
  pictureInfo.width = uint32_t(float(info.width));
  pictureInfo.height = uint32_t(float(info.height));
  WritePositions();
}

void PictureQuad::WritePositions() {
  WorldTexturedVertex* v = vertices.Lock<WorldTexturedVertex>();
  if (!v) return;
  const float w = float(pictureInfo.width), h = float(pictureInfo.height);
  // A 640 x 480 picture spans 0, 0 to 640, 480.
  v[0] = {0, h, 0, 0, 1};
  v[1] = {0, 0, 0, 0, 0};
  v[2] = {w, h, 0, 1, 1};
  v[3] = {w, 0, 0, 1, 0};
  vertices.Unlock();
}

}  // namespace zor
