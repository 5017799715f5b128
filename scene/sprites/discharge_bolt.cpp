/*
 * Lays a chain of sprites along a randomly kinked line and moves it between two builds of that
 * line, the old bolt and the new one. Adding a sprite only notes that both bolts are due, and
 * BuildPendingBolts makes them at their first use. In each frame UpdateGlow must come before the
 * sprites' updates, because it resets the segment counter and may replace the bolts. UpdateSprite
 * then takes one segment per call, so the order of the calls decides which sprite shows which
 * segment.
 */
#include "scene/sprites/discharge_bolt.h"

#include <utility>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "scene/sprites/sprite_values.h"

namespace zor {
namespace {

// The bolt picture's ends: the first segment shows the picture from its left
// edge, the last to its right edge, the others only the middle, which joins.
constexpr float kCapLeft = 0.195f, kCapRight = 0.805f;
constexpr float kBoltInterval = 0.1f;

// Draws one build of `segments` segments makes: two per kinked segment.
uint64_t DrawsPerBuild(uint32_t segments) { return segments == 0 ? 0 : 2 * uint64_t(segments - 1); }

template <class T>
T Towards(const T& from, const T& to, float u) {
  return from + (to - from) * u;
}

}  // namespace

TQ_DischargeFXConstructor::TQ_DischargeFXConstructor() {
  effectLink.SetKey({u"common_res.dll", kEffectId});
  size.value = 50;
  blendMode.value = 1;
  colour.value = 0x00FFFFCC;
  glowColour.value = 0x00FF9900;
}

void TQ_DischargeFXConstructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  start.LoadRaw(archive);
  end.LoadRaw(archive);
  jitter.LoadNotifying(archive);
  pictureChoice.LoadRaw(archive);
  flicker.LoadNotifying(archive);
  boltRate.LoadNotifying(archive);
  TQ_GlowEffectCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_DischargeFXConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  start.Save(archive);
  end.Save(archive);
  jitter.Save(archive);
  pictureChoice.Save(archive);
  flicker.Save(archive);
  boltRate.Save(archive);
  return TQ_GlowEffectCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_DischargeFXConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_DischargeFXConstructor(*this));
}

void TQ_DischargeFXConstructor::LoadEffect() {
  TQ_FXParticleSystemCtrl::LoadEffect();
  image.SetKey({u"common_res.dll", pictureChoice.value != 0 ? kBoltPicture : kOtherBoltPicture});
  LoadGlowTextures();
  // The default end points are set once only; after that, or when keepGuid was already set, the
  // points are left as they are.
  if (keepGuid) return;
  start.value = {100.0f, 100.0f, 0.0f};
  end.value = {float(viewRect.right.value) - 100.0f, float(viewRect.bottom.value) - 100.0f, 0.0f};
  keepGuid = true;
}

void TQ_DischargeFXConstructor::BuildBolt(std::vector<Segment>& bolt, uint32_t segments) const {
  BuildBolt(bolt, segments, start.value, end.value);
}

void TQ_DischargeFXConstructor::BuildBolt(std::vector<Segment>& bolt, uint32_t n, Vec3 from, Vec3 to) const {
  bolt.resize(n);
  const float j = jitter.result;
  // One width axis, at right angles to the whole run in the x-y plane, serves all segments, so
  // kinks do not turn it.
  const Vec3 across = Vec3Normalize({to.y - from.y, -(to.x - from.x), 0.0f});
  Vec3 c = from;
  for (uint32_t i = 0; i < n; ++i) {
    const Vec3 d = to - c;
    // The step is the distance still to go shared among the segments still to come. The last one
    // heads straight for the end with the full remainder, so the chain closes on `to` whatever the
    // earlier kinks did.
    const float step = Vec3Length(d) / float(n - i);
    Vec3 heading = d;
    if (i + 1 < n) {
      const float r1 = sprites::RandBetween(-j, j);
      const float r2 = sprites::RandBetween(-j, j);
      // Each of x and y gets a random share of the other: for d = (100, 0) and r2 = 0.2 the
      // heading is (100, 20).
      heading = {d.x + r1 * d.y, d.y + r2 * d.x, 2.0f * d.z};
    }
    Segment& s = bolt[i];
    s.axisA = Vec3Normalize(heading);
    s.axisB = across;
    const Vec3 next = c + s.axisA * step;
    s.position = (c + next) * 0.5f;
    s.width = step;
    c = next;
  }
}

void TQ_DischargeFXConstructor::InitSprite(SpriteRecord&) {
  const uint32_t n = LiveSpriteCount();
  pending_ = {true, RandState(), n, start.value, end.value};
  // Twice, for the old and the new bolt: 5 segments skip 16 draws. A request still pending is
  // simply overwritten above.
  RandSkip(2 * DrawsPerBuild(n));
}

void TQ_DischargeFXConstructor::BuildPendingBolts() {
  if (!pending_.pending) return;
  pending_.pending = false;
  const uint32_t resume = RandState();
  // The generator goes back to the state noted in InitSprite, and the old bolt is built before the
  // new one to use the draws in sequence. Afterwards the current state is restored, as it has
  // already been moved past these draws.
  SRand(pending_.randState);
  BuildBolt(old_bolt_, pending_.segments, pending_.start, pending_.end);
  BuildBolt(new_bolt_, pending_.segments, pending_.start, pending_.end);
  SRand(resume);
}

const std::vector<TQ_DischargeFXConstructor::Segment>& TQ_DischargeFXConstructor::OldBolt() {
  BuildPendingBolts();
  return old_bolt_;
}

const std::vector<TQ_DischargeFXConstructor::Segment>& TQ_DischargeFXConstructor::NewBolt() {
  BuildPendingBolts();
  return new_bolt_;
}

void TQ_DischargeFXConstructor::UpdateGlow() {
  BuildPendingBolts();
  segmentCounter = 0;
  const float t = ViewTime();
  if (t - lastBoltTime > kBoltInterval) {
    // The clock is set to now rather than moved on by one interval, so a long frame causes one
    // rebuild and missed ones are not made up.
    lastBoltTime = t;
    old_bolt_ = new_bolt_;
    BuildBolt(new_bolt_, LiveSpriteCount());
  }
}

void TQ_DischargeFXConstructor::UpdateSprite(SpriteRecord& sprite) {
  BuildPendingBolts();
  const uint32_t i = segmentCounter++;
  // The live count can differ from the length of the bolts; a sprite with no segment in both keeps
  // its last state.
  if (i >= old_bolt_.size() || i >= new_bolt_.size()) return;
  const Segment& from = old_bolt_[i];
  const Segment& to = new_bolt_[i];
  // At the default rate of 5, a bolt 0.1 seconds old gives u = 0.5, halfway to the new one; a rate
  // of 20 would give 2, well past it.
  const float u = (ViewTime() - lastBoltTime) * boltRate.result;
  sprite.position = Towards(from.position, to.position, u);
  sprite.axisA = Towards(from.axisA, to.axisA, u);
  sprite.axisB = Towards(from.axisB, to.axisB, u);
  sprite.halfWidth = Towards(from.width, to.width, u) * 0.5f;
  sprite.halfHeight = float(size.value) * 0.5f;
  sprite.direction = {};
  sprite.velocity = {};
  const float local = LocalTime();
  if (local - sprite.timer > flicker.result) {
    sprite.timer = local;
    const bool lower = !sprites::RandOdd();
    sprite.vTop = lower ? 0.5f : 0.0f;
    sprite.vBottom = lower ? 1.0f : 0.5f;
    // The swap turns the chosen half upside down, which makes four possible looks.
    if (sprites::RandOdd()) std::swap(sprite.vTop, sprite.vBottom);
  }
  // A lone segment is both first and last and so shows the full width of the picture.
  sprite.uLeft = i == 0 ? 0.0f : kCapLeft;
  sprite.uRight = i + 1 == LiveSpriteCount() ? 1.0f : kCapRight;
  sprite.colour = SpriteColour(sprite.fade);
}

void TQ_DischargeFXConstructor::Restart() {
  TQ_GlowEffectCtrl::Restart();
  // Without this, a view clock starting again from zero would have to pass the old bolt time
  // before another bolt was built.
  lastBoltTime = 0.0f;
}

}  // namespace zor
