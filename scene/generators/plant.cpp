/*
 * Draws one rectangle through an effect that receives the clock and the wind values at every
 * Render. No vertices are rewritten per frame here; Update only advances the clock, and the effect
 * gets the passing time as a parameter.
 */
#include "scene/generators/plant.h"

#include "core/io/archive.h"
#include "player/render/render_effect.h"
#include "scene/generators/particles_obj.h"

namespace zor {

TQ_Plant::TQ_Plant() {
  InitScaled(clock, 1, 0.02f);
  InitScaled(frequency, 0, 0.1f);
  InitScaled(windMagnitude, 0, 0.002f);
  InitScaled(bendMagnitude, 0, 0.002f);
}

// The read order must match Save field for field, with the base level last.
void TQ_Plant::Load(TQ_IOF_Archive& archive, uint32_t) {
  clock.LoadNotifying(archive);
  frequency.LoadNotifying(archive);
  windMagnitude.LoadNotifying(archive);
  bendMagnitude.LoadNotifying(archive);
  TQ_SingleRectGN::Load(archive, archive.ReadLevelHeader());
}

bool TQ_Plant::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  clock.Save(archive);
  frequency.Save(archive);
  windMagnitude.Save(archive);
  bendMagnitude.Save(archive);
  return TQ_SingleRectGN::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_Plant::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_Plant(*this));
}

void TQ_Plant::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  const TextureRef picture = Frame(0);
  // DrawRow accepts a null effect and would then draw the plain sprite, so the missing effect has
  // to be caught here.
  if (!effect || !picture) return;
  // Fade mode 1 fades the picture with the timeline.
  const float colour[4] = {1.0f, 1.0f, 1.0f, timing.timeMode.value == 1 ? Visibility() : 1.0f};
  effect->SetTechnique("Main");
  effect->SetTexture("Texture", picture);
  effect->SetFloat("Time", clock.totalTime);
  effect->SetFloat("Frequency", frequency.result);
  effect->SetFloat("WMagnitude", windMagnitude.result);
  effect->SetFloat("BMagnitude", bendMagnitude.result);
  effect->SetFloatArray("color", colour, 4);
  // Comes after the parameters, which must be in place when the row is drawn; the default range
  // covers all its quads.
  object.DrawRow(renderer, 0, effect.get());
}

}  // namespace zor
