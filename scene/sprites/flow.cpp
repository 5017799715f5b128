#include "scene/sprites/flow.h"

#include <bit>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/random.h"
#include "scene/sprites/sprite_values.h"

namespace zor {
namespace {

constexpr float kPi = 3.1415927f;
// Marks of a flow made in the editor: timing flag bit 0, editor tag 1.
constexpr uint32_t kFlowTimingFlag = 0x1;
constexpr int32_t kFlowEditorTag = 1;

Vec3 Row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// a when `pick`, else b, chosen by a mask: the compiler keeps it free of branches.
template <class T>
T Pick(bool pick, T a, T b) {
  const uint32_t mask = 0u - uint32_t(pick);
  return std::bit_cast<T>((std::bit_cast<uint32_t>(a) & mask) | (std::bit_cast<uint32_t>(b) & ~mask));
}

}  // namespace

TQ_FlowConstructor::TQ_FlowConstructor() {
  timing.flags |= kFlowTimingFlag;
  editorTag = kFlowEditorTag;
  changed = false;
  ConnectAngle();
}

TQ_FlowConstructor::TQ_FlowConstructor(const TQ_FlowConstructor& source)
    : TQ_ParticleSystemCtrl(source),
      angle(source.angle),
      wobbleAmplitude(source.wobbleAmplitude),
      wobbleRate(source.wobbleRate),
      flowSpeed(source.flowSpeed),
      orientation(source.orientation),
      bounds(source.bounds) {
  ConnectAngle();
}

void TQ_FlowConstructor::ConnectAngle() {
  listeners_.ConnectWithValue(&TQ_FlowConstructor::OnAngleChanged, static_cast<MediaParamTB<uint32_t>*>(&angle));
}

void TQ_FlowConstructor::OnAngleChanged(uint32_t degrees) {
  rotation = MatrixRotationZ((360.0f - float(degrees)) * kPi / 180.0f);
  flow = Vec4Transform({flowSpeed, 0.0f, 0.0f, 0.0f}, rotation);
  side = Vec4Transform({0.0f, 1.0f, 0.0f, 0.0f}, rotation);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_FlowConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_FlowConstructor(*this));
}

void TQ_FlowConstructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  angle.LoadRaw(archive);
  wobbleAmplitude.LoadNotifying(archive);
  wobbleRate.LoadNotifying(archive);
  archive.Read(flowSpeed);
  if (version == 2) {
    int32_t turned = 0;
    archive.Read(turned);
    orientation.value = turned != 0 ? kTurned : kUpright;
  } else if (version >= 3) {
    orientation.LoadRaw(archive);
  }
  if (version >= 4)
    for (TQ_BoundControl& rule : bounds) rule.Load(archive, archive.ReadLevelHeader());
  TQ_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_FlowConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  angle.Save(archive);
  wobbleAmplitude.Save(archive);
  wobbleRate.Save(archive);
  archive.Write(flowSpeed);
  orientation.Save(archive);
  for (const TQ_BoundControl& rule : bounds) rule.Save(archive);
  return TQ_ParticleSystemCtrl::Save(archive);
}

void TQ_FlowConstructor::ShapeSprite(SpriteRecord& sprite) const {
  SizeSprite(sprite);
  sprite.colour = SpriteColour(sprite.fade);
  if (orientation.value == kTurned) {
    sprite.axisA = Row(rotation, 0);
    sprite.axisB = Row(rotation, 1);
  } else if (orientation.value == kUpright) {
    sprite.axisA = {1.0f, 0.0f, 0.0f};
    sprite.axisB = {0.0f, 1.0f, 0.0f};
  }
}

void TQ_FlowConstructor::InitSprite(SpriteRecord& sprite) {
  sprite.direction = {1.0f, 1.0f, 0.0f};
  sprite.velocity = {};
  // A sprite placed anew (a rain streak its pulse restarts) is free of the
  // edge rule that held it: left waiting, it would stand where it is placed.
  sprite.edgeState = -1;
  sprite.reentering = 0;
  sprite.waiting = 0;
  sprite.extra = sprites::RandBetween(-1.0f, 1.0f);
  sprite.position = RandomPointInView();
  ShapeSprite(sprite);
}

TQ_FlowConstructor::FrameValues TQ_FlowConstructor::ReadFrameValues() const {
  const float rate = wobbleRate.result, t = ViewTime(), dt = ViewStep();
  FrameValues f{wobbleAmplitude.result,
                dt,
                t,
                rate,
                rate > 0.0f ? 1.0f / rate : 0.0f,
                TQ_BoundControl::EdgesOf(viewRect),
                {},
                orientation.value,
                transparency.Alpha(),
                colour.value,
                SpriteColour(1.0f)};
  for (size_t i = 0; i < bounds.size(); ++i) f.holds[i] = bounds[i].StepsOf(t, dt);
  return f;
}

bool TQ_FlowConstructor::MoveSprite(SpriteRecord& sprite, const FrameValues& f, uint32_t& rng) const {
  const float k = f.wobble, e = sprite.extra, s = sprite.sizeFactor, dt = f.dt;
  const float vx = (side.x * e * k + flow.x * sprite.direction.x) * s;
  const float vy = (side.y * e * k + flow.y * sprite.direction.y) * s;
  if (!sprite.waiting) {
    sprite.position.x += dt * vx;
    sprite.position.y += dt * vy;
  }
  // The rules stand in side order, so a held sprite's rule is found by its
  // edge state, and the rules that may take a free sprite by their sides:
  // those are asked in that order, the others would refuse it.
  size_t rule = 0;
  TQ_BoundControl::Draw draw = TQ_BoundControl::kNoDraw;
  if (sprite.edgeState != -1) {
    rule = size_t(sprite.edgeState);
    draw = bounds[rule].Hold(sprite, f.edges, f.holds[rule]);
  } else {
    for (unsigned sides = TQ_BoundControl::SidesReachedOver(sprite, f.edges); sides != 0; sides &= sides - 1) {
      rule = size_t(std::countr_zero(sides));
      const auto [taken, owed] = bounds[rule].Take(sprite, f.edges, f.t);
      if (taken) {
        draw = owed;
        break;
      }
    }
  }
  if (draw != TQ_BoundControl::kNoDraw) {
    SRand(rng);
    bounds[rule].MakeDraw(sprite, f.edges, f.t, draw);
    rng = RandState();
  }
  const bool waits = sprite.waiting != 0;
  if (f.orientation == kMirroredX) {
    sprite.axisA = {vx < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f};
    sprite.axisB = {0.0f, 1.0f, 0.0f};
  } else if (f.orientation == kMirroredY) {
    sprite.axisA = {1.0f, 0.0f, 0.0f};
    sprite.axisB = {0.0f, vy < 0.0f ? -1.0f : 1.0f, 0.0f};
  }
  // A rate of 0 never draws the wobble again. Whether the first draw, a coin
  // toss, keeps the old wobble follows no order: the outcome is picked
  // without a branch, from the two draws that would follow.
  if (f.rate > 0.0f && f.t - sprite.timer > f.period) {
    sprite.timer = f.t;
    const uint32_t first = RandNext(rng), second = RandNext(first);
    const bool redrawn = (RandDrawOf(first) & 1) != 0;
    rng = Pick(redrawn, second, first);
    sprite.extra = Pick(redrawn, sprites::Between(RandUnitOf(RandDrawOf(second)), -1.0f, 1.0f), sprite.extra);
  }
  // Most sprites are fully faded in: their colour is the frame's own.
  sprite.colour = sprite.fade == 1.0f ? f.fullColour : sprites::SpriteColour(f.alpha, sprite.fade, f.colorref);
  return waits;
}

void TQ_FlowConstructor::UpdateSprite(SpriteRecord& sprite) { TQ_FlowConstructor::UpdateSprites({&sprite, 1}); }

// Flattened so that the step of a sprite is written into the loop, not called.
[[gnu::flatten]] void TQ_FlowConstructor::UpdateSprites(std::span<SpriteRecord> sprites) {
  const FrameValues f = ReadFrameValues();
  bool waited = false;
  uint32_t rng = RandState();
  for (SpriteRecord& sprite : sprites) waited = MoveSprite(sprite, f, rng) || waited;
  SRand(rng);
  changed = changed || waited;
}

uint32_t TQ_FlowConstructor::GetSpriteCount() const {
  if (timing.timeMode.value != kFadeModeCount || count.value < 2) return count.value;
  return sprites::UnsignedOf(float(count.value) * TimelineValue());
}

}  // namespace zor
