#include "scene/sprites/god_rays.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "scene/sprites/sprite_values.h"

namespace zor {
namespace {

constexpr float kRaysPi = 3.1415927f;
// A ray lying flat would lean out to infinity: the lean stops a degree short.
constexpr float kMinLean = 1.0f, kMaxLean = 179.0f;

}  // namespace

void TQ_GodRayConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  rayAngle.LoadRaw(archive);
  TQ_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_GodRayConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  rayAngle.Save(archive);
  return TQ_ParticleSystemCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_GodRayConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_GodRayConstructor(*this));
}

void TQ_GodRayConstructor::InitSprite(SpriteRecord& sprite) {
  const MediaRectangle& r = viewRect;
  sprite.position = {sprites::RandBetween(float(r.left.value), float(r.right.value)),
                     (float(r.bottom.value) - float(r.top.value)) * 0.5f, 0.0f};
  sprite.velocity = {sprites::RandBetween(-10.0f, 10.0f), 0.0f};
  sprite.extra = 0.0f;
  sprite.halfWidth = float(size.value) * 0.5f;
  sprite.halfHeight = sprites::CurrentViewSize().height * 0.5f;
  const float angle = float(rayAngle.value);
  float phi = (angle < 180.0f ? 180.0f : 360.0f) - angle;
  // The lean repeats every half turn: a stored angle beyond a turn leans as
  // its fold does, and only a flat ray is kept a degree short.
  if (phi < 0.0f || phi > 180.0f) phi = float(double(phi) - 180.0 * std::floor(double(phi) / 180.0));
  phi = std::clamp(phi, kMinLean, kMaxLean);
  sprite.axisB = {1.0f / std::tan(phi * kRaysPi / 180.0f), 1.0f, 0.0f};
  sprite.fade = RandUnit();
}

void TQ_GodRayConstructor::UpdateSprite(SpriteRecord& sprite) {
  const float t = ViewTime(), dt = ViewStep();
  if (t - sprite.timer > 0.25f) {
    sprite.timer = t;
    if (sprites::RandOdd()) {
      sprite.velocity.x = sprites::RandBetween(-10.0f, 10.0f);
      sprite.extra = 0.0f;
    }
  }
  sprite.position.x += sprite.velocity.x * dt;
  sprite.position.y += sprite.velocity.y * dt;
  PulseFade(sprite);
  sprite.colour = SpriteColour(sprite.fade);
}

}  // namespace zor
