/*
 * Moves each sprite in a straight line and turns it round at the view's edges, with a chance of
 * new speeds about once a second. The sign of halfWidth holds the facing and must agree with the
 * sign of the horizontal speed. Each turn or new speed sets changed, which NeedsNewDumpGroup
 * reports.
 */
#include "scene/sprites/fish.h"

#include <cmath>

#include "core/io/archive.h"
#include "scene/sprites/sprite_values.h"

namespace zor {

void TQ_FishConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.Read(maxSpeedX);
  archive.Read(maxSpeedY);
  TQ_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_FishConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(maxSpeedX);
  archive.Write(maxSpeedY);
  return TQ_ParticleSystemCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_FishConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_FishConstructor(*this));
}

void TQ_FishConstructor::InitSprite(SpriteRecord& sprite) {
  const float vx = sprites::RandBetween(-maxSpeedX, maxSpeedX);
  sprite.velocity = {vx, sprites::RandBetween(-maxSpeedY, maxSpeedY)};
  sprite.position = RandomPointInView();
  sprite.extra = 0.0f;
  SizeSprite(sprite);
  sprite.colour = SpriteColour(sprite.fade);
  // A negative half width mirrors the picture; the sign goes on after SizeSprite has set the size.
  if (vx < 0.0f) sprite.halfWidth = -sprite.halfWidth;
}

void TQ_FishConstructor::UpdateSprite(SpriteRecord& sprite) {
  const float dt = ViewStep();
  Vec3& p = sprite.position;
  Vec2& v = sprite.velocity;
  p.x += dt * v.x;
  p.y += dt * v.y;
  const float w = std::fabs(sprite.halfWidth), h = sprite.halfHeight;
  const MediaRectangle& r = viewRect;
  // Sideways a fish turns only once wholly out of view: with left 0 and w 20, at x = -21. The
  // speed's sign is set, not flipped, so a fish still outside on the next frame keeps heading
  // back.
  if (float(r.left.value) > p.x + w) {
    v.x = std::fabs(v.x);
    sprite.halfWidth = w;
    changed = true;
  } else if (p.x - w > float(r.right.value)) {
    v.x = -std::fabs(v.x);
    sprite.halfWidth = -w;
    changed = true;
  }
  // Up and down it turns as soon as its near side crosses the edge.
  if (float(r.top.value) > p.y - h) {
    v.y = std::fabs(v.y);
    changed = true;
  } else if (p.y + h > float(r.bottom.value)) {
    v.y = -std::fabs(v.y);
    changed = true;
  }
  if (LocalTime() - sprite.timer > 1.0f) {
    // The timer restarts whatever the toss below gives, so a lost toss waits another second.
    sprite.timer = LocalTime();
    if (sprites::RandOdd()) {
      const float vx = std::fabs(sprites::RandBetween(-maxSpeedX, maxSpeedX));
      // Only the size of the speed is new: -30 with a draw of 50 becomes -50, and the facing stays
      // right.
      v.x = v.x < 0.0f ? -vx : vx;
      v.y = sprites::RandBetween(-maxSpeedY, maxSpeedY);
      sprite.extra = 0.0f;
      changed = true;
    }
  }
}

}  // namespace zor
