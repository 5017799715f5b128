/*
 * Swaps the picture node's physics for the exploding kind and turns each particle's unit-square
 * position into a texture piece and a pixel position.
 */
#include "particles/physics/explode_node.h"

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "particles/physics/exploding_picture.h"

namespace zor {

ZOR_PtclSysNodePic_Explode::ZOR_PtclSysNodePic_Explode() {
  physics = TQ_SafePtr<ZOR_PtclSys_Physics>(std::make_unique<ZOR_PtclSysPhys_ExplodingPic>());
}

void ZOR_PtclSysNodePic_Explode::AttachTransforms(PtclSysParticle& p) {
  ZOR_PtclSysNode_Picture::AttachTransforms(p);
  // The piece must be cut before the position is scaled below. With x 0.25 and scale 0.1 it spans
  // 0.70 to 0.80; a size of 64 and an axis length of 1 then move x to 16.
  const float x = p.position.x, y = p.position.y, half = p.scale / 2;
  p.texRect[0] = x + 0.5f - half, p.texRect[1] = x + 0.5f + half;
  p.texRect[2] = y + 0.5f - half, p.texRect[3] = y + 0.5f + half;
  const float sprite = float(size.value);
  p.position.x *= sprite * Vec3Length(axisX);
  p.position.y *= sprite * Vec3Length(axisY);
}

bool ZOR_PtclSysNodePic_Explode::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSysNode_Picture::Save(archive);
}

void ZOR_PtclSysNodePic_Explode::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSysNode_Picture::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
