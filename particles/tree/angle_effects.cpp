/*
 * Turns particles about z by an angle that is fixed, read from a graph or growing with time. The
 * shared Apply picks the time, asks the kind's GetAngleMatrix for a turn and multiplies it into
 * the particle's rotation. Random draws are made at construction and kept, so repeated calls
 * agree, while a copied effect draws its own. Stored levels nest: each Save writes its header and
 * fields, then calls its base.
 */
#include "particles/tree/angle_effects.h"

#include "core/io/archive.h"
#include "core/random.h"
#include "particles/tree/matrix_product.h"

namespace zor {

namespace {
constexpr float kTwoPi = 6.2831855f;

// Mode 1 turns the other way, mode 2 takes the particle's own sign, every
// other mode the stored way.
float SignOf(const RandomSignParam& d) {
  const int32_t mode = d.mode->value;
  return mode == 1 ? -1.0f : mode == 2 ? d.sign : 1.0f;
}

// A copy's own sign: the mode shared, the sign drawn anew.
RandomSignParam CopySign(const RandomSignParam& source) {
  RandomSignParam copy;
  // The sign comes from the construction of copy; assigning the whole source would give both
  // effects the same sign.
  copy.mode = source.mode;
  return copy;
}
}  // namespace

// ---- the angle family ----

bool ZOR_PtclSysEffect_Angle::Apply(EffectClock& clock, PtclSysParticle& particle) {
  Matrix turn;
  GetAngleMatrix(turn, timeSource ? clock.total : particle.life);
  // The turn is multiplied onto the rotation already there, so several angle effects on one
  // particle add up.
  particle.rotation = Product(particle.rotation, turn);
  return true;
}

bool ZOR_PtclSysEffect_Angle::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEffect_Angle::Load(TQ_IOF_Archive& archive, uint32_t) {
  // The caller has already read this level's header; the one read here belongs to the base level.
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

// ---- a fixed angle ----

ZOR_PtclSysEffect_AngleBase::ZOR_PtclSysEffect_AngleBase()
    : angle(std::make_unique<JitterValue>(JitterAngle{})), r(RandUnit()) {}

ZOR_PtclSysEffect_AngleBase::ZOR_PtclSysEffect_AngleBase(const ZOR_PtclSysEffect_AngleBase& source)
    : ZOR_PtclSysEffect_Angle(source), angle(source.angle), r(RandUnit()) {}

Matrix& ZOR_PtclSysEffect_AngleBase::GetAngleMatrix(Matrix& out, float) const {
  // 2r - 1 maps r from 0..1 to -1..1: base 30 and spread 10 give 20 at r = 0 and 35 at r = 0.75,
  // before the sign is reversed. Time plays no part.
  out = MatrixRotationZ(-(angle->base.result + (2 * r - 1) * angle->spread.result));
  return out;
}

bool ZOR_PtclSysEffect_AngleBase::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  angle->Save(archive);
  return ZOR_PtclSysEffect_Angle::Save(archive);
}

void ZOR_PtclSysEffect_AngleBase::Load(TQ_IOF_Archive& archive, uint32_t) {
  angle->Load(archive);
  ZOR_PtclSysEffect_Angle::Load(archive, archive.ReadLevelHeader());
}

// ---- an angle from a graph ----

ZOR_PtclSysEffect_AngleDyn::ZOR_PtclSysEffect_AngleDyn(const ZOR_PtclSysEffect_AngleDyn& source)
    : ZOR_PtclSysEffect_Angle(source), graph(source.graph), direction(CopySign(source.direction)) {}

Matrix& ZOR_PtclSysEffect_AngleDyn::GetAngleMatrix(Matrix& out, float t) const {
  const float s = SignOf(direction);
  // A graph value of 0.25 is 90 degrees, about 1.571 radians; mode 1 makes it -90 degrees.
  out = MatrixRotationZ(graph.EvaluateFresh(t) * 360 * s * kTwoPi / 360);
  return out;
}

bool ZOR_PtclSysEffect_AngleDyn::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  graph.Save(archive);
  direction.Save(archive);
  return ZOR_PtclSysEffect_Angle::Save(archive);
}

void ZOR_PtclSysEffect_AngleDyn::Load(TQ_IOF_Archive& archive, uint32_t) {
  graph.Load(archive);
  direction.Load(archive);
  ZOR_PtclSysEffect_Angle::Load(archive, archive.ReadLevelHeader());
}

// ---- spin ----

ZOR_PtclSysEffect_Spin::ZOR_PtclSysEffect_Spin()
    : speed(std::make_unique<JitterValue>()), r(RandUnit()) {
  speed->base.SetValue(100);
}

ZOR_PtclSysEffect_Spin::ZOR_PtclSysEffect_Spin(const ZOR_PtclSysEffect_Spin& source)
    : ZOR_PtclSysEffect_Angle(source), speed(source.speed), r(RandUnit()), direction(CopySign(source.direction)) {}

Matrix& ZOR_PtclSysEffect_Spin::GetAngleMatrix(Matrix& out, float t) const {
  const float s = SignOf(direction);
  // The factor runs from the spread at r = 0 to 1 at r = 1, so the spread is the lowest share of
  // the speed when below 1. Spread 0.5 and r = 0.5 give 0.75; with base 100 and t = 2 that is 150
  // degrees.
  const float factor = (1 - r) * speed->spread.result + r;
  out = MatrixRotationZ(factor * speed->base.result * t * s * kTwoPi / 360);
  return out;
}

bool ZOR_PtclSysEffect_Spin::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  speed->Save(archive);
  direction.Save(archive);
  return ZOR_PtclSysEffect_Angle::Save(archive);
}

void ZOR_PtclSysEffect_Spin::Load(TQ_IOF_Archive& archive, uint32_t) {
  speed->Load(archive);
  direction.Load(archive);
  ZOR_PtclSysEffect_Angle::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_PtclSysEffect_Spiner::Apply(EffectClock&, PtclSysParticle& particle) {
  Matrix turn;
  // The age is used whatever timeSource says, unlike in the inherited Apply.
  particle.rotation = Product(particle.rotation, GetAngleMatrix(turn, particle.age));
  return true;
}

}  // namespace zor
