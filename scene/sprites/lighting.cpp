/*
 * Flashes sprites on at random spots, fades them fast and keeps them dark for a random time. A
 * fade of exactly 0 is the dark state. UpdateSprite switches between the two and changes the clock
 * held in timer with it: view time while lit, local time while dark, so each branch must compare
 * with its own clock. Place runs again for every new flash.
 */
#include "scene/sprites/lighting.h"

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "scene/sprites/sprite_values.h"

namespace zor {
namespace {

// Flashes tilt by at most 22.5 degrees either way.
constexpr float kMaxTilt = 0.3926991f;

}  // namespace

TQ_LightingConstructor::TQ_LightingConstructor() {
  blendMode.value = 1;
  viewFlag = 1;
}

void TQ_LightingConstructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version >= 2) {
    minDarkTime.LoadRaw(archive);
    maxDarkTime.LoadRaw(archive);
  }
  TQ_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
  // Done after the base level is read, so that nothing it loads can undo these two settings.
  timing.flags &= ~uint32_t{0x1};
  timing.SetValue(ZOR_SmartTiming::kRandom);
}

bool TQ_LightingConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  minDarkTime.Save(archive);
  maxDarkTime.Save(archive);
  return TQ_ParticleSystemCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_LightingConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_LightingConstructor(*this));
}

void TQ_LightingConstructor::Place(SpriteRecord& sprite) {
  SizeSprite(sprite);
  const float w = sprite.halfWidth, h = sprite.halfHeight;
  const MediaRectangle& r = viewRect;
  // The insets by half the size keep an untilted sprite that fits inside the view, which is why it
  // is sized first.
  const float x = sprites::RandBetween(float(r.left.value) + w, float(r.right.value) - w);
  const float y = sprites::RandBetween(float(r.top.value) + h, float(r.bottom.value) - h);
  sprite.position = {x, y, 0.0f};
  const Matrix tilt = MatrixRotationZ(sprites::RandBetween(-kMaxTilt, kMaxTilt));
  const float mirror = sprites::RandOdd() ? -1.0f : 1.0f;
  sprite.axisA = Vec3TransformNormal({mirror, 0.0f, 0.0f}, tilt);
  sprite.axisB = Vec3TransformNormal({0.0f, 1.0f, 0.0f}, tilt);
}

float TQ_LightingConstructor::DarkTime() {
  // In 64 bits: the range of 0 to 0xFFFFFFFF does not wrap to 0.
  const uint64_t lo = minDarkTime.value, hi = maxDarkTime.value;
  // With 100 and 500 a draw of 1000 gives 100 + 1000 % 401 = 298, or 2.98 s; the + 1 lets the
  // maximum itself come up.
  const uint64_t hundredths = hi > lo ? lo + uint64_t(Rand()) % (hi - lo + 1) : lo;
  return float(hundredths) * 0.01f;
}

void TQ_LightingConstructor::InitSprite(SpriteRecord& sprite) {
  Place(sprite);
  sprite.fade = 0.0f;
}

void TQ_LightingConstructor::UpdateSprite(SpriteRecord& sprite) {
  const float t = ViewTime(), local = LocalTime();
  if (sprite.fade != 0.0f) {
    // A flash dies in 1/6 s, so the check just past 0.15 s finds about 0.1 left.
    sprite.fade -= 6.0f * ViewStep();
    if (t - sprite.timer > 0.15f) {
      sprite.timer = t;
      if (sprites::RandOdd()) sprite.fade = 1.0f;  // flickers on
    }
  } else if (sprite.delay < local - sprite.timer) {
    sprite.timer = local;
    Place(sprite);
    sprite.fade = 1.0f;
    sprite.timer = t;
  }
  if (sprite.fade < 0.0f) {
    sprite.fade = 0.0f;
    sprite.timer = local;
    sprite.delay = DarkTime();
  }
  sprite.colour = SpriteColour(sprite.fade);
}

}  // namespace zor
