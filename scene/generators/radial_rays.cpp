/*
 * Draws a fan of textured strips around one point, rewriting the vertices at each draw. Update
 * moves the clock and derives the angle; Render then has FillRays turn that angle, the timeline's
 * visibility and the parameters into row 0, and blends the row through the canvas. BuildGeometry
 * has to come first, since it makes the canvas and the row. FillRays borrows the program's shared
 * random generator and reseeds it before returning.
 */
#include "scene/generators/radial_rays.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/random.h"
#include "scene/generators/particles_obj.h"

namespace zor {
namespace {

constexpr float kTwoPi = 6.2831855f;
// Rays in one fan at most.
constexpr uint32_t kMaxRays = uint32_t(kMaxLiveParticles);

}  // namespace

TQ_RadialRays::TQ_RadialRays() {
  InitScaled(shortestRay, 0, -0.01f, 1.0f);
  InitScaled(clock, 1, 0.02f);
  InitScaled(fadeFloor, 0, -0.01f, 1.0f);
  InitScaled(swingAmplitude, 0, 0.02f);
}

// The caller has already read this level's header, so the fields start at once, in the order Save
// writes them.
void TQ_RadialRays::Load(TQ_IOF_Archive& archive, uint32_t) {
  rayLength.LoadRaw(archive);
  rayWidth.LoadRaw(archive);
  rayCount.LoadRaw(archive);
  imageIndex.LoadRaw(archive);
  randomise.LoadRaw(archive);
  seed.LoadRaw(archive);
  shortestRay.LoadNotifying(archive);
  clock.LoadNotifying(archive);
  rotationMode.LoadRaw(archive);
  fadeFloor.LoadNotifying(archive);
  swingAmplitude.LoadNotifying(archive);
  TQ_StaticGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_RadialRays::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  rayLength.Save(archive);
  rayWidth.Save(archive);
  rayCount.Save(archive);
  imageIndex.Save(archive);
  randomise.Save(archive);
  seed.Save(archive);
  shortestRay.Save(archive);
  clock.Save(archive);
  rotationMode.Save(archive);
  fadeFloor.Save(archive);
  swingAmplitude.Save(archive);
  return TQ_StaticGenerator::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_RadialRays::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_RadialRays(*this));
}

void TQ_RadialRays::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_StaticGenerator::BuildGeometry(object);
  CreateCanvas();
  object.SetRowCount(1);
  FillRays(object);
}

void TQ_RadialRays::Update(float t, TQ_ParticlesObj&) {
  clock.Advance(t);
  const float total = clock.totalTime;
  switch (rotationMode.value) {
    case kTurnBack:
      angle = -total;
      break;
    case kSwing:
      // At a clock total of pi / 2 the fan stands at the full amplitude, and at pi it is back at
      // 0.
      angle = std::sin(total) * swingAmplitude.result;
      break;
    default:
      angle = total;
      break;
  }
}

void TQ_RadialRays::FillRays(TQ_ParticlesObj& object) {
  // Drawn before SRand: afterwards it would follow from the stored seed, and the rest of the
  // program would get the same numbers after every fill.
  const uint32_t saved = uint32_t(Rand());
  const bool random = randomise.value != 0;
  if (random) SRand(seed.value);
  const uint32_t n = std::min(rayCount.value, kMaxRays);
  object.EnsureRowCapacity(0, n);
  if (object.IsRowReady(0)) {
    float length = float(rayLength.value), width = float(rayWidth.value), alpha = AlphaOf(colour1);
    // With a floor of 0.2 and a visibility of 0.5 the fade is 0.2 + 0.8 * 0.5 = 0.6. Time mode 0
    // shrinks the rays by it, mode 1 dims them, and other modes ignore it.
    const float floor = fadeFloor.result, fade = floor + (1.0f - floor) * Visibility();
    if (timing.timeMode.value == 0) {
      length *= fade;
      width *= fade;
    } else if (timing.timeMode.value == 1) {
      alpha = std::trunc(alpha * fade);
    }
    Vec3 p = TurnAboutZ({length, 0, 0}, angle);
    const float step = kTwoPi / float(n), shortest = shortestRay.result;
    float turn = step;
    const uint32_t colour = PackColour(colour1, alpha / 255.0f);
    for (uint32_t i = 0; i < n; ++i) {
      const float k = random ? shortest + RandUnit() * (1.0f - shortest) : 1.0f;
      GeneratorQuad quad = BuildStripQuad(position.value, p * k, k * length, k * width, k * width);
      // A 1 % inset keeps the picture's edges out of the filtering.
      const float uv[4][2] = {{0.01f, 0.99f}, {0.01f, 0.01f}, {0.99f, 0.99f}, {0.99f, 0.01f}};
      for (int c = 0; c < 4; ++c) {
        quad[c].u = uv[c][0];
        quad[c].v = uv[c][1];
      }
      SetQuadColour(quad, colour);
      // The spacing is centred on one even step: with 8 rays and a shortest factor of 0.5 it runs
      // from 0.39 to 1.18 radians around 0.785.
      if (random) turn = shortest * step + RandUnit() * ((2.0f - shortest) * step - shortest * step);
      p = TurnAboutZ(p, turn);
      object.WriteQuad(0, i, quad);
    }
    object.UnlockRow(0);
  }
  if (random) SRand(saved);
}

void TQ_RadialRays::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  FillRays(object);
  BlendThroughMask(renderer, object, imageIndex.value >= 0 ? Frame(size_t(imageIndex.value)) : nullptr);
}

}  // namespace zor
