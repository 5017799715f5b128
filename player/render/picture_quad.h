#pragma once
// The slide picture as a textured quad in picture pixels.
#include "player/device/texture_maker.h"
#include "player/render/quad_mesh.h"

namespace zor {

class TQ_ImageFileLink;

struct PictureQuad : QuadMesh {
  TextureRef texture;
  TextureInfo pictureInfo;

  // The 4-vertex XYZ | TEX1 strip.
  void CreateBuffer();
  // The first texture of the link in the current document.
  void SetPicture(const TQ_ImageFileLink& link);
  void SetPictureTexture(const TextureInfo& info);

 private:
  void WritePositions();
};

}  // namespace zor
