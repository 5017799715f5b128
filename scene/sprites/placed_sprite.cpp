/*
 * Places one sprite at an anchor, turned by a set angle, and derives its bounding rectangle from
 * the result. InitSprite sets position, size and axes, then FitRectangleToSprite writes the edges
 * that GetViewQuad reports. The render object works on a clone, so centring an object there leaves
 * the source as it was.
 */
#include "scene/sprites/placed_sprite.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "scene/sprites/sprite_array_obj.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

TQ_StatObjConstructor::TQ_StatObjConstructor(const TQ_StatObjConstructor& source)
    : TQ_ParticleSystemCtrl(source), rotationAngle(source.rotationAngle), rotation(source.rotation) {
  placement.CopyFrom(source.placement);
}

void TQ_StatObjConstructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  placement.Load(archive);
  rotationAngle.LoadRaw(archive);
  if (version <= 1) {
    // Version 1 stores the flips between the angle and the base level; they must be read here to
    // keep the archive in step.
    flipVertical.LoadRaw(archive);
    flipHorizontal.LoadRaw(archive);
  }
  TQ_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_StatObjConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  placement.Save(archive);
  rotationAngle.Save(archive);
  return TQ_ParticleSystemCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_StatObjConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_StatObjConstructor(*this));
}

std::unique_ptr<TQ_ABObj> TQ_StatObjConstructor::CreateRenderObject() const {
  std::unique_ptr<TQ_ParticleSystemCtrl> clone = Clone();
  auto& placed = static_cast<TQ_StatObjConstructor&>(*clone);
  if (!placed.keepGuid) {
    const auto [w, h] = sprites::CurrentViewSize();
    // A 1920 x 1080 view gives the anchor 960, 540, which InitSprite then takes as the centre.
    placed.placement.anchorX.value = sprites::IntOf(w / 2.0f);
    placed.placement.anchorY.value = sprites::IntOf(h / 2.0f);
    placed.keepGuid = true;
  }
  clone->RefreshTextures();
  return std::make_unique<TQ_SpriteArrayObj>(std::move(clone));
}

void TQ_StatObjConstructor::GetViewQuad(QuadRect& quad) const {
  SetRectQuad(quad, float(placement.left.value), float(placement.right.value), float(placement.top.value),
              float(placement.bottom.value));
}

void TQ_StatObjConstructor::InitSprite(SpriteRecord& sprite) {
  sprite.position = {float(placement.anchorX.value), float(placement.anchorY.value), 0.0f};
  SizeSprite(sprite);
  sprite.colour = SpriteColour(sprite.fade);
  // Y grows downwards, so the minus makes the turn counter-clockwise on screen: at 90 degrees
  // axisA becomes (0, -1), pointing up.
  rotation = MatrixRotationZ(-float(rotationAngle.value) * 3.1415927f / 180.0f);
  sprite.axisA = {rotation.m[0][0], rotation.m[0][1], rotation.m[0][2]};
  sprite.axisB = {rotation.m[1][0], rotation.m[1][1], rotation.m[1][2]};
  FitRectangleToSprite(sprite);
}

void TQ_StatObjConstructor::FitRectangleToSprite(const SpriteRecord& s) {
  const float x = s.position.x, y = s.position.y;
  // Each edge lies as far out as both turned half axes reach together: half sizes 100 and 50 at 90
  // degrees reach 50 sideways and 100 up and down.
  const float wx = std::fabs(s.halfWidth * s.axisA.x), hx = std::fabs(s.halfHeight * s.axisB.x);
  const float hy = std::fabs(s.halfHeight * s.axisB.y), wy = std::fabs(s.halfWidth * s.axisA.y);
  placement.left.SetValue(sprites::IntOf(x - wx - hx));
  placement.right.SetValue(sprites::IntOf(x + wx + hx));
  placement.top.SetValue(sprites::IntOf(y - hy - wy));
  placement.bottom.SetValue(sprites::IntOf(y + hy + wy));
}

}  // namespace zor
