/*
 * Drifts, turns and pulses large soft sprites within the view. InitSprite draws a place, a drift,
 * a starting fade and a small turn for each; UpdateSprite then applies them step by step,
 * reversing the drift at the edges and the pulse at its limits. Drift and pulse scale with the
 * view's time step, but the turn is a fixed amount per update.
 */
#include "scene/sprites/fog.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "scene/sprites/sprite_values.h"

namespace zor {
namespace {

// The vector turned about z by the rotation of cosine c and sine s, as the
// rotation matrix turns it (row vector times matrix).
Vec3 Turn(const Vec3& v, const Vec2& cs) {
  // The x axis (1, 0, 0) comes out as (c, s, 0).
  Matrix m;
  m.m[0][0] = cs.x, m.m[0][1] = cs.y;
  m.m[1][0] = -cs.y, m.m[1][1] = cs.x;
  return Vec3TransformNormal(v, m);
}

}  // namespace

TQ_FogConstructor::TQ_FogConstructor() {
  pulseMin = 0.2f;
  pulseMax = 1.0f;
  transparency.SetValue(50);
  timing.timeMode.value = kFadeModeAlpha;
  timing.flags |= 0x1;
  editorTag = 2;
}

void TQ_FogConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.Read(maxDriftX);
  archive.Read(maxDriftY);
  TQ_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_FogConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(maxDriftX);
  archive.Write(maxDriftY);
  return TQ_ParticleSystemCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_FogConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_FogConstructor(*this));
}

void TQ_FogConstructor::InitSprite(SpriteRecord& sprite) {
  sprite.position = RandomPointInView();
  const float vx = sprites::RandBetween(-maxDriftX, maxDriftX);
  sprite.velocity = {vx, sprites::RandBetween(-maxDriftY, maxDriftY)};
  // This may lie outside the pulse limits; the first update brings it back to the nearer one.
  sprite.fade = RandUnit();
  const Matrix turn = MatrixRotationZ(sprites::RandBetween(-0.004f, 0.004f));
  // Keeping the cosine and sine spares UpdateSprite the trigonometry; the angle is at most 0.004
  // radians either way.
  sprite.rotationStep = {turn.m[0][0], turn.m[0][1]};
}

void TQ_FogConstructor::UpdateSprite(SpriteRecord& sprite) {
  const float dt = ViewStep();
  Vec3& p = sprite.position;
  Vec2& v = sprite.velocity;
  p.x += v.x * dt;
  p.y += v.y * dt;
  sprite.fade += sprite.pulseSpeed * dt;
  if (sprite.fade < pulseMin) {
    // Fade is put on the limit before the pulse turns, so the next step starts inside: with a
    // limit of 0.2 and a step of -0.05, 0.22 becomes 0.2 and then 0.25.
    sprite.fade = pulseMin;
    sprite.pulseSpeed = -sprite.pulseSpeed;
  } else if (sprite.fade > pulseMax) {
    sprite.fade = pulseMax;
    sprite.pulseSpeed = -sprite.pulseSpeed;
  }
  const MediaRectangle& r = viewRect;
  // The centre is tested, so a sprite hangs partly out before it turns. Setting the sign instead
  // of flipping it keeps a sprite that is still outside on its way back.
  if (p.y > float(r.bottom.value))
    v.y = -std::fabs(v.y);
  else if (p.y < float(r.top.value))
    v.y = std::fabs(v.y);
  if (p.x < float(r.left.value))
    v.x = std::fabs(v.x);
  else if (p.x > float(r.right.value))
    v.x = -std::fabs(v.x);
  // Both axes get the same turn on top of the earlier ones, which keeps the angle between them.
  sprite.axisA = Turn(sprite.axisA, sprite.rotationStep);
  sprite.axisB = Turn(sprite.axisB, sprite.rotationStep);
  sprite.colour = SpriteColour(sprite.fade);
}

}  // namespace zor
