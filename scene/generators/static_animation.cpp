/*
 * Plays the frames of picture 0 inside a rectangle whose quad is written once by the base class.
 * Update advances the clock and picks the frame, and Render passes the colour as an effect
 * constant, so fading needs no new vertices.
 */
#include "scene/generators/static_animation.h"

#include "core/io/archive.h"
#include "player/render/render_effect.h"
#include "scene/generators/particles_obj.h"

namespace zor {

TQ_StaticAnimation::TQ_StaticAnimation() {
  InitScaled(frameClock, 1, 0.01f);
  // A loaded object gets its stored link instead, when the base levels are read.
  effectLink.SetKey({u"common_res.dll", kDefaultEffect});
}

void TQ_StaticAnimation::Load(TQ_IOF_Archive& archive, uint32_t) {
  frameClock.LoadNotifying(archive);
  reverse.LoadRaw(archive);
  TQ_SingleRectGN::Load(archive, archive.ReadLevelHeader());
}

bool TQ_StaticAnimation::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  frameClock.Save(archive);
  reverse.Save(archive);
  return TQ_SingleRectGN::Save(archive);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_StaticAnimation::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_StaticAnimation(*this));
}

void TQ_StaticAnimation::Update(float t, TQ_ParticlesObj&) {
  frameClock.Advance(t);
  StepFrames(frameClock.totalTime, reverse.value == 0);
}

void TQ_StaticAnimation::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  const TextureRef picture = Frame(0);
  if (!effect || !picture) return;
  const uint32_t c = colour1.colour.value;
  // The lowest byte becomes the first component: 0xFF8040 gives about 0.25, 0.5 and 1.0. The
  // timeline fades the alpha alone.
  const float colour[4] = {float(c & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f, float(c >> 16 & 0xFF) / 255.0f,
                           AlphaOf(colour1) * Visibility() / 255.0f};
  effect->SetTechnique("Blend_Normal");
  effect->SetTexture("Texture", picture);
  effect->SetFloatArray("Color", colour, 4);
  object.DrawRow(renderer, 0, effect.get());
}

}  // namespace zor
