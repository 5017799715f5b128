/*
 * Drops spinning, glowing stars from random places in a rectangle and draws them with their
 * trails. Stars live in the emission point list and trail sprites in the particle list, and both
 * are stepped before new stars are added. FillStarQuads writes four rows, where a halo row is the
 * star or trail row plus 2. Render then hands these rows to DrawGlowLayers with their pictures.
 */
#include "scene/generators/falling_stars.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/random.h"
#include "scene/generators/particles_obj.h"

namespace zor {

TQ_FallingStars::TQ_FallingStars() {
  InitScaled(starSpeed, 0, 8.0f);
  InitScaled(starRate, 0, 0.02f);
  // The lower limit of 1 keeps a halo at least as large as the star or trail it surrounds.
  InitScaled(glowScale, 0, 0.04f, 1.0f);
  InitScaled(lifetime, 0, 0.01f);
  InitScaled(emissionRate, 0, 2.0f);
  InitScaled(sizeFactor, 0, 0.01f);
}

TQ_FallingStars::TQ_FallingStars(const TQ_FallingStars& source)
    : TQ_ParticleRctRgnGenerator(source),
      starSpeed(source.starSpeed),
      starRate(source.starRate),
      starSize(source.starSize),
      glowScale(source.glowScale),
      steadyTime(source.steadyTime),
      fadeInTime(source.fadeInTime),
      fadeOutTime(source.fadeOutTime) {
  direction.CopyFrom(source.direction);
}

void TQ_FallingStars::Load(TQ_IOF_Archive& archive, uint32_t) {
  starSpeed.LoadNotifying(archive);
  starRate.LoadRaw(archive);
  starRate.Recompute();
  direction.LoadRaw(archive);
  direction.Recompute();
  starSize.LoadRaw(archive);
  glowScale.LoadNotifying(archive);
  steadyTime.LoadNotifying(archive);
  fadeInTime.LoadNotifying(archive);
  fadeOutTime.LoadNotifying(archive);
  // No level header is read here, unlike in the other generators; Save writes this level through
  // SaveRegionAndBase, and the two must change together.
  TQ_ParticleRctRgnGenerator::Load(archive, TQ_ParticleRctRgnGenerator::kVersion);
}

bool TQ_FallingStars::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  starSpeed.Save(archive);
  starRate.Save(archive);
  direction.Save(archive);
  starSize.Save(archive);
  glowScale.Save(archive);
  steadyTime.Save(archive);
  fadeInTime.Save(archive);
  fadeOutTime.Save(archive);
  return SaveRegionAndBase(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_FallingStars::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_FallingStars(*this));
}

void TQ_FallingStars::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_ParticleRctRgnGenerator::BuildGeometry(object);
  CreateCanvas();
  emissionPoints.Clear();
  object.SetRowCount(4);
}

void TQ_FallingStars::Update(float t, TQ_ParticlesObj& object) {
  const float step = StepClock(t);
  StepParticleList(emissionPoints, step);
  StepParticleList(particles, step);
  SpawnStars();
  FillStarQuads(object);
}

void TQ_FallingStars::SpawnStars() {
  const float total = timeScale.totalTime;
  EmitBetween(total);
  constexpr float kFar = 4.0e18f;
  const float due = starRate.result * (total - starRate.lastEmission);
  // Converting NaN or too large a float to an integer is undefined, so NaN counts as 0 and the
  // rest is clamped; twice 4e18 still fits in 64 bits.
  const int64_t k = 2 * int64_t(std::isnan(due) ? 0.0f : std::clamp(due, -kFar, kFar));
  // The clock mark moves only when a whole star is due, so fractions add up: at 2 stars a second
  // and 0.1 s frames, one is due after about five frames.
  if (k != 0) starRate.lastEmission = total;
  // A due number of 3 gives k = 6 and a count from 0 to 6, 3 on average. As k is even, k + 1
  // cannot be zero, even when the clock has gone back.
  const int64_t count = Rand() % (k + 1);
  const Vec3 first = region.corners[0].value, fourth = region.corners[3].value;
  const float s = starSpeed.result, ti = fadeInTime.result, ts = steadyTime.result, to = fadeOutTime.result;
  const Vec4 d = direction.direction;
  // Stars and trails share one bound, so many trails leave room for fewer new stars.
  for (int64_t i = 0; i < count && emissionPoints.size() + particles.size() < kMaxLiveParticles; ++i) {
    const float y = first.y + RandUnit() * (fourth.y - first.y);
    const float x = first.x + RandUnit() * (fourth.x - first.x);
    Particle& star = emissionPoints.Append({x, y, 0.0f});
    // The star starts invisible because the first fade adds a full 1 to its opacity.
    star.channels[kChannelAlpha] = 0.0f;
    star.channels[kChannelRotation] = RandUnit() * 6.2831855f;
    // With 0.5 s fade-in, 2 s steady and 1 s fade-out the star lives 3.5 s, and its last fade runs
    // from 2.5 s to the end.
    star.Add<PAgeConst>(ts + ti + to);
    // Angles turn counter-clockwise on a screen whose y grows downward.
    star.Add<PKinetic>(Vec3{d.x * s, -d.y * s, d.z * s}, Vec3{});
    star.Add<PFade>(kChannelAlpha, 0.0f, ti, 1.0f);
    // Faster stars spin faster: a stored speed of 50 becomes 400, which gives 0.8, with the
    // direction picked at random.
    star.Add<PSpin>(s * 0.002f * (Rand() % 2 != 0 ? -1.0f : 1.0f));
    star.Add<PFade>(kChannelAlpha, ts + ti, ts + ti + to, -1.0f);
  }
}

void TQ_FallingStars::FillStarQuads(TQ_ParticlesObj& object) {
  const uint32_t stars = uint32_t(emissionPoints.size()), trails = uint32_t(particles.size());
  object.EnsureRowCapacity(0, stars);
  object.EnsureRowCapacity(2, stars);
  object.EnsureRowCapacity(1, trails);
  object.EnsureRowCapacity(3, trails);
  const float visibility = Visibility(), size = float(starSize.value), glow = glowScale.result;
  // A star and its halo are written in one pass, so both rows must be ready; the trail rows are
  // tested apart and can be filled even if these are not.
  if (object.AreRowsReady(0, 2)) {
    for (uint32_t i = 0; i < stars; ++i) {
      object.WriteParticleQuadScaled(i, emissionPoints[i], size, size, visibility, colour1);
      object.WriteParticleQuad(2, i, emissionPoints[i], glow * size, visibility, colour2);
    }
    object.UnlockRow(0);
    object.UnlockRow(2);
  }
  if (object.AreRowsReady(1, 3)) {
    const float trail = size * sizeFactor.result;
    for (uint32_t i = 0; i < trails; ++i) {
      object.WriteParticleQuad(1, i, particles[i], trail, visibility, colour1);
      object.WriteParticleQuad(3, i, particles[i], glow * trail, visibility, colour2);
    }
    object.UnlockRow(1);
    object.UnlockRow(3);
  }
}

void TQ_FallingStars::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  if (!CanComposite()) return;
  // Each row number is also its picture number. The second list holds the halos, those of the
  // trails ahead of those of the stars.
  DrawGlowLayers(renderer, object, {{0, Frame(0)}, {1, Frame(1)}}, {{3, Frame(3)}, {2, Frame(2)}});
}

}  // namespace zor
