/*
 * Stores the settings of an origin generator and moves, ages, removes and creates its origins.
 * Update turns local time into a step through the generator's own clock, and StepOrigins spends
 * that step on the living origins and on the time owed towards new ones. The motions are plain
 * functions held by the origins and called with their own parameters, so origins in one list can
 * behave differently.
 */
#include "scene/generators/origin_generator.h"

#include <cmath>

#include "core/io/archive.h"
#include "scene/generators/generator_quad.h"
#include "scene/generators/particle.h"

namespace zor {

void ParticleMotion::Integrate(ParticleOrigin& o, float dt, const ParticleMotion&) {
  // The position moves first, by the velocity from before the step; after the other line the
  // acceleration would count too much. With velocity 10, acceleration 4 and dt 0.5 the move is 5 +
  // 0.5 = 5.5, and the velocity becomes 12.
  o.position += o.velocity * dt + o.acceleration * (dt * dt) / 2.0f;
  o.velocity += o.acceleration * dt;
}

void ParticleMotion::AccumulateRate(ParticleOrigin& o, float dt, const ParticleMotion& m) { o.size += m.p0 * dt; }

void ParticleMotion::FadeInAboveLife(ParticleOrigin& o, float dt, const ParticleMotion& m) {
  // Life counts down, so above p1 is the early part: with a lifetime of 5 and p1 = 4, alpha rises
  // during the first second. Nothing clamps it here.
  if (o.life > m.p1) o.alpha += m.p0 * dt;
}

void ParticleMotion::FadeOutBelowLife(ParticleOrigin& o, float dt, const ParticleMotion& m) {
  if (o.life < m.p1) o.alpha -= m.p0 * dt;
}

void ParticleMotion::SpinAxes(ParticleOrigin& o, float dt, const ParticleMotion& m) {
  const float a = m.p0 * dt * 3.1415927f / 180.0f;
  o.axisU = TurnAboutZ(o.axisU, a);
  o.axisV = TurnAboutZ(o.axisV, a);
}

void ParticleOrigin::AddMotion(ParticleMotion::Function function, float p0, float p1) {
  // Once kMaxMotions are held, a further motion is silently ignored.
  if (motionCount < kMaxMotions) motions[motionCount++] = {function, p0, p1};
}

TQ_ParticleOriginGenerator::TQ_ParticleOriginGenerator() {
  InitScaled(originLifetime, 0, 0.04f);
  InitScaled(originTimeScale, 1, 0.02f);
}

TQ_ParticleOriginGenerator::TQ_ParticleOriginGenerator(const TQ_ParticleOriginGenerator& source)
    : TQ_StaticGenerator(source),
      originLifetime(source.originLifetime),
      originRate(source.originRate),
      originParameter(source.originParameter),
      originTimeScale(source.originTimeScale),
      origins(source.origins),
      originAccumulator(source.originAccumulator) {
  direction.CopyFrom(source.direction);
  direction.halfWidth.AssignValue(source.direction.halfWidth.value);
}

void TQ_ParticleOriginGenerator::Load(TQ_IOF_Archive& archive, uint32_t version) {
  originLifetime.LoadNotifying(archive);
  originRate.LoadRaw(archive);
  originParameter.LoadRaw(archive);
  direction.LoadNotifying(archive);
  if (version >= 2) direction.halfWidth.LoadRaw(archive);
  originTimeScale.LoadNotifying(archive);
  TQ_StaticGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_ParticleOriginGenerator::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  originLifetime.Save(archive);
  originRate.Save(archive);
  originParameter.Save(archive);
  direction.Save(archive);
  direction.halfWidth.Save(archive);
  originTimeScale.Save(archive);
  return TQ_StaticGenerator::Save(archive);
}

float TQ_ParticleOriginGenerator::OriginClock(float t) {
  originTimeScale.Advance(t);
  return originTimeScale.frameDelta;
}

void TQ_ParticleOriginGenerator::Update(float t, TQ_ParticlesObj&) { StepOrigins(OriginClock(t)); }

ParticleOrigin TQ_ParticleOriginGenerator::NewOrigin() {
  ParticleOrigin o;
  o.life = originLifetime.result;
  o.position = position.value;
  o.velocity = direction.RandomDirection() * 100.0f;
  return o;
}

void TQ_ParticleOriginGenerator::StepOrigins(float dt) {
  for (ParticleOrigin& o : origins) {
    o.life -= dt;
    // The motions see the life already reduced by this step, and still run for an origin that has
    // just expired, because removal waits for the end of the loop.
    for (uint32_t i = 0; i < o.motionCount; ++i) o.motions[i].function(o, dt, o.motions[i]);
  }
  std::erase_if(origins, [](const ParticleOrigin& o) { return o.life < 0.0f; });
  originAccumulator += dt;
  const float rate = float(originRate.value) * Visibility();
  if (!(rate > 0.0f)) return;  // 1 / R would be infinite: nothing is due
  const float interval = 1.0f / rate;
  // At 10 origins per second and 0.35 s owed, three are made and about 0.05 s stays for the next
  // call. They join after the loop above, so their first step comes with that call.
  while (originAccumulator > interval && origins.size() < kMaxLiveParticles) {
    originAccumulator -= interval;
    origins.push_back(NewOrigin());
  }
  // What is owed beyond the bound is not made.
  if (originAccumulator > interval) originAccumulator = std::fmod(originAccumulator, interval);
}

}  // namespace zor
