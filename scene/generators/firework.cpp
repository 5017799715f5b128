/*
 * Moves, launches and draws bright stars and the sparks they shed. Each update steps both particle
 * lists, lets the stars emit sparks, launches new stars, then writes a core quad and a glow quad
 * per particle. Stars live in emissionPoints and sparks in particles, under one shared limit. The
 * derived class supplies their motion through SetupStar and SetupParticle. BuildGeometry has to
 * come first, since it makes the canvas and the two rows that the later steps fill and draw.
 */
#include "scene/generators/firework.h"

#include <cmath>
#include <limits>

#include "core/io/archive.h"
#include "core/random.h"
#include "player/render/vector_helpers.h"
#include "scene/generators/particles_obj.h"

namespace zor {

TQ_Firework::TQ_Firework() {
  InitScaled(starSpeed, 0, 4.0f);
  // The result is the stored value times the factor plus the last argument: a stored 25 gives 25 *
  // 0.04 + 1 = 2, a glow twice as wide as its core.
  InitScaled(glowScale, 0, 0.04f, 1.0f);
  InitScaled(gravity, 0, 4.0f);
  InitScaled(lifetime, 0, 0.01f);
  // A stored 0 still gives one spark per second per star.
  InitScaled(emissionRate, 0, 2.0f, 1.0f);
  InitScaled(sizeFactor, 0, 0.1f);
}

void TQ_Firework::BuildGeometry(TQ_ParticlesObj& object) {
  CreateCanvas();
  TQ_ParticleOriginGenerator::BuildGeometry(object);
  emissionPoints.Clear();
  object.SetRowCount(2);
}

void TQ_Firework::Update(float t, TQ_ParticlesObj& object) {
  StepStars(OriginClock(t));
  FillQuads(object);
}

void TQ_Firework::Launch(float flightTime) {
  // The limit counts stars and sparks together; a star that does not fit is dropped, not queued.
  if (emissionPoints.size() + particles.size() >= kMaxLiveParticles) return;
  SetupStar(emissionPoints.Append(position.value), flightTime);
}

void TQ_Firework::StepStars(float dt) {
  StepParticleList(emissionPoints, dt);
  StepParticleList(particles, dt);
  const float total = originTimeScale.totalTime;
  EmitBetween(total);
  if (timing.value != ZOR_SmartTiming::kContinuous) {
    const ZOR_Timing* timeline = Timeline();
    const int32_t state = timeline ? timeline->GetState() : kStateHidden;
    // One batch leaves per appearance: armed is cleared after the launch and set again only while
    // hidden. A missing timeline counts as hidden, so the pointer is not null inside this branch.
    if (armed == 1 && state != kStateHidden) {
      // A timeline without a cycle (a dependent one, a manual key of no
      // length) would give the stars no flight at all: they fly the half
      // second of a continuous launch instead, and the firework still bursts.
      const float cycle = timeline->GetCycleLength();
      const float flight = cycle > 0.0f && std::isfinite(cycle) ? cycle : kStarFlight;
      for (uint32_t i = 0; i < starCount.value && emissionPoints.size() + particles.size() < kMaxLiveParticles; ++i)
        Launch(flight);
      armed = 0;
    }
    if (state == kStateHidden) armed = 1;
  } else if (total > nextLaunch) {
    Launch(kStarFlight);
    // At most one star leaves per update. With a count of 10 the next is due 0.5 / 10 = 0.05 s
    // later; a count of 0 puts it at infinity instead of dividing by zero.
    nextLaunch = starCount.value == 0 ? std::numeric_limits<float>::infinity()
                                      : total + 0.5f / float(starCount.value);
  }
}

void TQ_Firework::FillQuads(TQ_ParticlesObj& object) {
  const uint32_t n = uint32_t(emissionPoints.size() + particles.size());
  object.EnsureRowCapacity(0, n);
  object.EnsureRowCapacity(1, n);
  if (!object.AreRowsReady(0, 1)) return;
  const float visibility = Visibility(), side = float(spriteSize.value), glow = glowScale.result;
  const uint32_t core = PackedRgb(colour1), halo = PackedRgb(colour2);
  const float coreAlpha = AlphaOf(colour1), haloAlpha = AlphaOf(colour2);
  uint32_t column = 0;
  auto write = [&](const Particle& p, float alpha) {
    const float s = side * p.channels[kChannelSize];
    GeneratorQuad quad = BuildRotatedQuad(p.position, s, s);
    // The colour's alpha is a byte and the particle's a fraction: 128 at 0.5 gives 128 * 0.5 /
    // 255, about 0.25.
    SetQuadColour(quad, WithAlpha(core, coreAlpha * alpha / 255.0f));
    object.WriteQuad(0, column, quad);
    quad = BuildRotatedQuad(p.position, glow * s, glow * s);
    SetQuadColour(quad, WithAlpha(halo, haloAlpha * alpha / 255.0f));
    object.WriteQuad(1, column, quad);
    ++column;
  };
  for (const Particle& star : emissionPoints) write(star, star.channels[kChannelAlpha] * visibility);
  // A spark took the visibility into its starting alpha.
  for (const Particle& spark : particles) write(spark, spark.channels[kChannelAlpha]);
  object.UnlockRow(0);
  object.UnlockRow(1);
}

void TQ_Firework::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  if (!CanComposite()) return;
  const TextureRef picture = Frame(0);
  DrawGlowLayers(renderer, object, {{0, picture}}, {{1, picture}});
}

void TQ_FireworkSimple::Load(TQ_IOF_Archive& archive, uint32_t) {
  starCount.LoadRaw(archive);
  spriteSize.LoadRaw(archive);
  starSpeed.LoadNotifying(archive);
  glowScale.LoadNotifying(archive);
  TQ_ParticleOriginGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_FireworkSimple::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  starCount.Save(archive);
  spriteSize.Save(archive);
  starSpeed.Save(archive);
  glowScale.Save(archive);
  return TQ_ParticleOriginGenerator::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_FireworkSimple::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_FireworkSimple(*this));
}

void TQ_FireworkSimple::SetupStar(Particle& star, float flightTime) {
  star.channels[kChannelLife] = 0.0f;
  star.channels[kChannelSize] = 1.0f;
  star.Add<PLifeConst>(1.0f / flightTime);
  star.Add<PKinetic>(RandomDirectionInSector3D(starSpeed.result, 0.0f, 360.0f), Vec3{0.0f, gravity.result, 0.0f});
}

void TQ_FireworkSimple::SetupParticle(Particle& spark, const Particle&) {
  spark.channels[kChannelAlpha] = Visibility();
  // Both rates below are per second and scaled by k, so they add up over the whole life: with a
  // lifetime of 2 s, k is 0.5, alpha falls by 0.5 a second and a size factor of 3 adds 1.5 a
  // second.
  const float k = 1.0f / lifetime.result;
  spark.Add<PLifeConst>(k);
  spark.Add<PSteady>(kChannelAlpha, 0.0f, 1.0f, -k);
  spark.Add<PSteady>(kChannelSize, 0.0f, 1.0f, sizeFactor.result * k);
  const float length = RandUnit() * speed.result;
  spark.Add<PKinetic>(RandomDirectionInSector3D(length, 0.0f, 360.0f), Vec3{});
}

}  // namespace zor
