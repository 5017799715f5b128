/*
 * Draws painted strips as a curtain moved by three sine waves, one each for height, brightness and
 * sideways place. Update advances the clocks of the waves and rewrites row 0 from the strokes;
 * Render then blends that row through the canvas that BuildGeometry made. The strokes stay as
 * painted, since the waves act only on the quads.
 */
#include "scene/generators/aurora.h"

#include <cmath>

#include "core/io/archive.h"
#include "scene/generators/particles_obj.h"

namespace zor {

TQ_Aurora::TQ_Aurora() {
  for (int i = 0; i < 3; ++i) {
    InitScaled(waves[i].speed, 0, 0.03f);
    // A stored 50 means 50 pixels for the place wave but 0.5 for the other two, whose factor then
    // swings between 0.5 and 1.5.
    InitScaled(waves[i].amplitude, 0, i == kPlaceWave ? 1.0f : 0.01f);
    // The lower limit of 1 keeps the division in UpdateCurtain away from zero.
    InitScaled(waves[i].wavelength, 0, 1.0f, 1.0f);
  }
}

void TQ_Aurora::Load(TQ_IOF_Archive& archive, uint32_t) {
  height.LoadRaw(archive);
  for (Wave& wave : waves) {
    wave.speed.LoadNotifying(archive);
    wave.amplitude.LoadNotifying(archive);
    wave.wavelength.LoadNotifying(archive);
  }
  direction.LoadRaw(archive);
  TQ_AirBrush::Load(archive, archive.ReadLevelHeader());
}

bool TQ_Aurora::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  height.Save(archive);
  for (const Wave& wave : waves) {
    wave.speed.Save(archive);
    wave.amplitude.Save(archive);
    wave.wavelength.Save(archive);
  }
  direction.Save(archive);
  return TQ_AirBrush::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_Aurora::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_Aurora(*this));
}

void TQ_Aurora::AddStroke(const Vec3& p, float a, float b, float c, float d) {
  Particle* point = AppendStroke(p);
  // At the bound the stroke is dropped whole. A kept one needs no refill here, as the next Update
  // writes its quad.
  if (!point) return;
  point->channels[kChannelSize] = a;
  point->channels[kChannelAlpha] = b;
  point->channels[kChannelRotation] = c;
  point->channels[kChannelLife] = d;
}

void TQ_Aurora::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_AirBrush::BuildGeometry(object);
  CreateCanvas();
}

void TQ_Aurora::Update(float t, TQ_ParticlesObj&) {
  for (Wave& wave : waves) wave.speed.Advance(t);
  UpdateCurtain();
}

void TQ_Aurora::UpdateCurtain() {
  if (!renderObject) return;
  TQ_ParticlesObj& object = *renderObject;
  object.EnsureRowCapacity(0, uint32_t(strokes.size()));
  if (!object.IsRowReady(0)) return;
  const Vec3 across = TurnAboutZ({1, 0, 0}, float(direction.value) * 3.1415927f / 180.0f);
  // The wave at place k along the curtain.
  auto at = [this](WaveIndex i, float k) {
    const Wave& w = waves[i];
    // The quotient is in radians, so one full wave spans 2 pi wavelengths: a wavelength of 100
    // repeats about every 628 units of k.
    return std::sin(k / w.wavelength.result + w.speed.totalTime) * w.amplitude.result;
  };
  const float width = float(brushSize.value), tall = float(height.value);
  for (uint32_t i = 0; i < strokes.size(); ++i) {
    Particle& point = strokes[i];
    const float k = point.channels[kChannelLife];
    const Vec3 kept = point.position;
    // The shift is made on the stroke itself just for the quad and undone below; otherwise it
    // would add up from frame to frame and be saved with the picture.
    point.position += across * at(kPlaceWave, k);
    object.WriteParticleQuadScaled(i, point, width, tall * (at(kHeightWave, k) + 1.0f), at(kBrightnessWave, k) + 1.0f,
                                   colour1);
    point.position = kept;
  }
  object.UnlockRow(0);
}

void TQ_Aurora::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  if (!CanComposite()) return;
  DrawBlended(0, renderer, object);
  FinishBlend(renderer, CanvasRows::kJoined);
}

}  // namespace zor
