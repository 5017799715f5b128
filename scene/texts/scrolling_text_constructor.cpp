/*
 * Turns view time into a shift of the picture inside the sprite. UpdateSprite steps the phase of
 * the mode's axis, maps it to a position and sets the texture rectangle. SetEffectParams sends
 * both positions to the effect before it draws, so a draw shows what the last UpdateSprite left.
 */
#include "scene/texts/scrolling_text_constructor.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/timing/timeline_state.h"

namespace zor {

void TQ_ScrollingTextConstructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  scrollPeriod.LoadRaw(archive);
  scrollMode.LoadRaw(archive);
  if (version >= 2) {
    archive.Read(verticalRepeat);
    archive.Read(horizontalRepeat);
  }
  TQ_StaticTextConstructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_ScrollingTextConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  scrollPeriod.Save(archive);
  scrollMode.Save(archive);
  archive.Write(verticalRepeat);
  archive.Write(horizontalRepeat);
  return TQ_StaticTextConstructor::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_ScrollingTextConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_ScrollingTextConstructor(*this));
}

float TQ_ScrollingTextConstructor::TexSpan(uint32_t size, float repeat) {
  return repeat == 0.0f ? 1.0f : float(size) / repeat;
}

float TQ_ScrollingTextConstructor::ScrollPosition(float phase) {
  // trunc keeps the sign, so a rising phase moves from just above -1 towards 2 and a falling one
  // from just below 1 towards -2. Phase 1.5 gives f = 0.5 and position 0.5; phase -0.25 gives
  // 0.25.
  const float f = phase - std::trunc(phase);
  return f > 0.0f ? 3.0f * f - 1.0f : 3.0f * f + 1.0f;
}

void TQ_ScrollingTextConstructor::UpdateSprite(SpriteRecord& sprite) {
  TQ_StaticTextConstructor::UpdateSprite(sprite);
  if (TimelineState() == kStateHidden) {
    horizontalPhase = verticalPhase = 0.0f;
  } else if (scrollPeriod.value != 0) {
    // A view step of 0.04 seconds with a period of 4 adds 0.01 of a cycle. The sum is not wrapped
    // here; ScrollPosition drops the whole cycles.
    const float step = ViewStep() / float(scrollPeriod.value);
    switch (scrollMode.value) {
      case 0: verticalPhase += step; break;
      case 1: verticalPhase -= step; break;
      case 2: horizontalPhase += step; break;
      case 3: horizontalPhase -= step; break;
      default: break;
    }
  }
  const bool vertical = scrollMode.value < 2;
  horizontalPosition = vertical ? 0.0f : ScrollPosition(horizontalPhase);
  verticalPosition = vertical ? ScrollPosition(verticalPhase) : 0.0f;
  sprite.vTop = 0.0f;
  // A height of 300 with a repeat of 100 gives 3.
  sprite.vBottom = TexSpan(HeightParam(), verticalRepeat);
  sprite.uLeft = 0.0f;
  sprite.uRight = TexSpan(WidthParam(), horizontalRepeat);
}

bool TQ_ScrollingTextConstructor::SetEffectParams(TQ_2D_Light& renderer, ParticleGeomArray& geometry) {
  if (RenderEffect* effect = CurrentEffect()) {
    const float shift[2] = {horizontalPosition, verticalPosition};
    effect->SetFloatArray("Shift", shift, 2);
  }
  DrawSprite(renderer, geometry, "ScrollText");
  return false;
}

}  // namespace zor
