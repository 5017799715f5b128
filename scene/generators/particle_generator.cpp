/*
 * Provides the clock, storage, emission and default particle behaviour that sprite generators
 * share. Update only steps the two lists; EmitBetween is a separate call that turns elapsed time
 * into a whole number of births per emission point and hands each new particle to SetupParticle.
 * Emission points are particles too, so processes can move them, and births are spread along the
 * path they covered.
 */
#include "scene/generators/particle_generator.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/random.h"
#include "player/render/vector_helpers.h"
#include "scene/generators/particles_obj.h"

namespace zor {

void InitScaled(UINTSclaleTo<float>& number, uint32_t value, float scale, float offset) {
  number.scale = scale;
  number.offset = offset;
  number.AssignValue(value);
  number.Recompute();
}

TQ_ParticleGenerator::TQ_ParticleGenerator() { InitScaled(timeScale, 50, 0.02f); }

TQ_ParticleGenerator::TQ_ParticleGenerator(const TQ_ParticleGenerator& source)
    : TQ_ABObj_Constructor(source),
      lifetime(source.lifetime),
      emissionRate(source.emissionRate),
      sizeFactor(source.sizeFactor),
      speed(source.speed),
      emissionSwitch(source.emissionSwitch),
      timeScale(source.timeScale),
      emissionPoints(source.emissionPoints),
      particles(source.particles) {}

void TQ_ParticleGenerator::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version >= 2) {
    emissionPoints.Clear();
    const uint32_t count = archive.ReadCount(12);
    for (uint32_t i = 0; i < count; ++i) archive.Read(emissionPoints.Append({}).position);
  }
  if (version >= 3) {
    lifetime.LoadNotifying(archive);
    emissionRate.LoadNotifying(archive);
    sizeFactor.LoadNotifying(archive);
    speed.LoadNotifying(archive);
    emissionSwitch.LoadRaw(archive);
  } else {
    lifetime.SetValue(20);
    emissionRate.SetValue(30);
    sizeFactor.SetValue(0);
    speed.SetValue(0);
    emissionSwitch.SetValue(0);
  }
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
}

// Of the emission points only the positions are stored, without channels or processes, and the
// live particles are left out. Load reads in this same order, the base level last.
bool TQ_ParticleGenerator::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(uint32_t(emissionPoints.size()));
  for (const Particle& p : emissionPoints) archive.Write(p.position);
  lifetime.Save(archive);
  emissionRate.Save(archive);
  sizeFactor.Save(archive);
  speed.Save(archive);
  emissionSwitch.Save(archive);
  return TQ_ABObj_Constructor::Save(archive);
}

std::unique_ptr<TQ_ABObj> TQ_ParticleGenerator::CreateRenderObject() const {
  return std::make_unique<TQ_ParticlesObj>(Clone());
}

float TQ_ParticleGenerator::StepClock(float t) {
  timeScale.Advance(t);
  return timeScale.frameDelta;
}

float TQ_ParticleGenerator::Visibility() const {
  const ZOR_Timing* timeline = Timeline();
  // Without a timeline the generator counts as fully shown.
  return timeline ? timeline->GetValue() : 1.0f;
}

void TQ_ParticleGenerator::Update(float t, TQ_ParticlesObj&) {
  const float step = StepClock(t);
  StepParticleList(emissionPoints, step);
  StepParticleList(particles, step);
}

void TQ_ParticleGenerator::EmitBetween(float T) {
  // Truncated toward zero; a count beyond any list (a hostile rate) is held
  // in range before it becomes an integer.
  const float due = emissionRate.result * (T - emissionRate.lastEmission);
  constexpr float kFar = 4.0e18f;
  const int64_t n = std::isnan(due) ? 0 : int64_t(std::clamp(due, -kFar, kFar));
  // Below one whole particle the time stays owed and builds up over later calls. It is settled
  // even when the switch is off, so switching on releases no backlog, and also when T has run
  // backwards and n is negative.
  if (n != 0) emissionRate.lastEmission = T;
  if (emissionSwitch.value == 0 || n <= 0) return;
  // The inner min keeps the unsigned subtraction from wrapping when the lists already exceed the
  // bound. The room is shared, so earlier emission points use it up first.
  size_t room = kMaxLiveParticles - std::min(kMaxLiveParticles, emissionPoints.size() + particles.size());
  for (const Particle& emitter : emissionPoints) {
    // Dividing by n + 1 leaves both ends free: for n = 3 and a move from 0 to 8 the step is 2, and
    // particles are born at 2, 4 and 6.
    const Vec3 step = (emitter.position - emitter.previousPosition) / float(n + 1);
    for (int64_t i = 1; i <= n && room > 0; ++i, --room) {
      Particle& born = particles.Append(emitter.previousPosition + step * float(i));
      SetupParticle(born, emitter);
    }
  }
  // Reached only by a pass with births due, so while n is 0 the stretch to fill keeps growing with
  // the emitter's movement.
  for (Particle& emitter : emissionPoints) emitter.StorePreviousPosition();
}

void TQ_ParticleGenerator::SetupParticle(Particle& born, const Particle& emitter) {
  // Read once, so that ageing and fading use the same lifetime; a later change of the setting does
  // not reach particles already born.
  const float life = lifetime.result;
  born.channels[kChannelAlpha] = emitter.channels[kChannelAlpha];
  born.Add<PAgeConst>(life);
  born.Add<PFade>(kChannelAlpha, 0.0f, life, -1.0f);
  const float length = RandUnit() * speed.result;
  born.Add<PKinetic>(RandomDirectionInSector3D(length, 0.0f, 360.0f), Vec3{});
}

}  // namespace zor
