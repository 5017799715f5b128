/*
 * Paints stars as airbrush strokes whose size flickers. A stroke particle carries twinkle
 * processes, which Update steps by the time the speed parameter yields before the quads are
 * rewritten. Painting a stroke and building the geometry both add twinkles through NewStar.
 */
#include "scene/generators/twinkling_stars.h"

#include "core/io/archive.h"
#include "core/random.h"
#include "scene/generators/particles_obj.h"

namespace zor {

TQ_TwinklingStars::TQ_TwinklingStars() { InitScaled(twinkleSpeed, 0, 0.01f, 1.0f); }

void TQ_TwinklingStars::Load(TQ_IOF_Archive& archive, uint32_t) {
  // The speed is read before the base level, in the order Save writes it; the base level's header
  // then supplies the version passed on.
  twinkleSpeed.LoadNotifying(archive);
  TQ_AirBrush::Load(archive, archive.ReadLevelHeader());
}

bool TQ_TwinklingStars::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  twinkleSpeed.Save(archive);
  return TQ_AirBrush::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_TwinklingStars::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_TwinklingStars(*this));
}

void TQ_TwinklingStars::NewStar(Particle& point) {
  point.Add<PTwinkle>(kChannelSize, 0.0f, point.channels[kChannelSize], 0.0f);
}

void TQ_TwinklingStars::AddStroke(const Vec3& p, float a, float, float, float) {
  Particle* point = AppendStroke(p);
  if (!point) return;
  // The size has to be set before NewStar, which hands the particle's current size to the new
  // twinkle.
  point->channels[kChannelSize] = a;
  point->channels[kChannelAlpha] = 0.5f + RandUnit() * 0.5f;
  NewStar(*point);
}

void TQ_TwinklingStars::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_AirBrush::BuildGeometry(object);
  for (Particle& point : strokes) NewStar(point);
}

void TQ_TwinklingStars::Update(float t, TQ_ParticlesObj&) {
  // Advance comes first because frameDelta is read from the same parameter just after.
  twinkleSpeed.Advance(t);
  const float step = twinkleSpeed.frameDelta;
  for (Particle& point : strokes)
    for (const auto& process : point.processes) process->Apply(step, point);
  RefillStrokeParticles();
}

void TQ_TwinklingStars::PrepareAhead() {
  TQ_AirBrush::PrepareAhead();
  RehearseDraws();
}

void TQ_TwinklingStars::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  BlendThroughMask(renderer, object, Frame(0));
}

}  // namespace zor
