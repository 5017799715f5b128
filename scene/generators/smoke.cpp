/*
 * Simulates puffs of smoke as moving origins and draws each as one rotated quad. NewOrigin fixes a
 * puff's start state and its list of motions, Update steps the origins by the clock and writes
 * their quads into row 0, and Render draws that row. BuildGeometry runs the simulation ahead, so
 * the first frame already shows smoke.
 */
#include "scene/generators/smoke.h"

#include "core/io/archive.h"
#include "core/random.h"
#include "scene/generators/particles_obj.h"

namespace zor {

TQ_Smoke::TQ_Smoke() { InitScaled(wind, 0, 2.0f, -100.0f); }

void TQ_Smoke::Load(TQ_IOF_Archive& archive, uint32_t) {
  wind.LoadNotifying(archive);
  TQ_ParticleOriginGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_Smoke::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  wind.Save(archive);
  return TQ_ParticleOriginGenerator::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_Smoke::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_Smoke(*this));
}

ParticleOrigin TQ_Smoke::NewOrigin() {
  const float life = originLifetime.result;
  ParticleOrigin o;
  o.life = life;
  o.position = position.value;
  o.velocity = direction.RandomDirection() * 100.0f;
  o.acceleration = {wind.result, 0.0f, 0.0f};
  o.size = 0.5f;
  o.alpha = 0.0f;
  o.AddMotion(&ParticleMotion::Integrate);
  // A puff of no life would grow without end (1 / 0): it keeps its size.
  if (life != 0.0f) o.AddMotion(&ParticleMotion::AccumulateRate, 1.0f / life);
  // With a life of 5 the threshold is 4, so the fade in covers the first second. Visibility is
  // sampled here, once, and later timeline changes do not reach a living puff.
  o.AddMotion(&ParticleMotion::FadeInAboveLife, 5.0f * Visibility(), 0.8f * life);
  o.AddMotion(&ParticleMotion::FadeOutBelowLife, 1.0f, life);
  o.AddMotion(&ParticleMotion::SpinAxes, RandUnit() * 100.0f - 50.0f);
  const float turn = RandUnit() * 360.0f * 3.1415927f / 180.0f;
  // Both axes take the same turn, which keeps them at right angles and the puff square.
  o.axisU = TurnAboutZ({1, 0, 0}, turn);
  o.axisV = TurnAboutZ({0, 1, 0}, turn);
  return o;
}

void TQ_Smoke::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_ParticleOriginGenerator::BuildGeometry(object);
  object.SetRowCount(1);
  for (int i = 0; i < kPreRunSteps; ++i) StepOrigins(kPreRunStep);
}

void TQ_Smoke::Update(float t, TQ_ParticlesObj& object) {
  StepOrigins(OriginClock(t));
  if (origins.empty()) return;
  object.EnsureRowCapacity(0, uint32_t(origins.size()));
  if (!object.IsRowReady(0)) return;
  const float puff = float(originParameter.value);
  for (uint32_t i = 0; i < origins.size(); ++i) {
    const ParticleOrigin& o = origins[i];
    // The size factor starts at 0.5, so a parameter of 40 gives a new puff a size of 20.
    GeneratorQuad quad = BuildRotatedQuadUV(o.position, o.axisU, o.axisV, puff * o.size);
    SetQuadColour(quad, PackColour(colour1, AlphaOf(colour1) * o.alpha / 255.0f));
    object.WriteQuad(0, i, quad);
  }
  object.UnlockRow(0);
}

}  // namespace zor
