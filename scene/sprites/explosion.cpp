/*
 * Animates one sprite and feeds the effect that draws it. UpdateSprite advances the burst clock
 * and works out the sprite's size from the timeline; SetEffectParams blends two noise shifts and
 * passes them on with the colours and phases. When the view clock enters a new whole second, the
 * next shift becomes the current one and NextNoiseShift draws its successor. Restart puts the
 * shifts, the burst counter and the burst clock back while the sprite is hidden.
 */
#include "scene/sprites/explosion.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/random.h"
#include "player/document/doc_res_manager.h"

namespace zor {
namespace {

// A colour's red, green and blue over 255.
void ColourFloats(uint32_t colorref, float out[3]) {
  // Red is the lowest byte: 0x0000FF80 gives about 0.502, 1 and 0.
  for (int i = 0; i < 3; ++i) out[i] = float(colorref >> (8 * i) & 0xFF) / 255.0f;
}

}  // namespace

TQ_ExplosionConstructor::TQ_ExplosionConstructor() {
  size.value = 250;
  speed.value = 100;
  burstSpeed.scale = 0.005f;
  burstSpeed.SetValue(50);
}

TQ_ExplosionConstructor::TQ_ExplosionConstructor(const TQ_ExplosionConstructor& source)
    : TQ_StatBaseFXCtrl(source),
      noiseParam1(source.noiseParam1),
      noiseParam2(source.noiseParam2),
      noiseParam3(source.noiseParam3),
      burstSpeed(source.burstSpeed),
      seed(source.seed),
      randomShifts(source.randomShifts),
      secondColour(source.secondColour),
      gradientTexture(source.gradientTexture),
      noiseTexture(source.noiseTexture),
      currentShift(source.currentShift),
      nextShift(source.nextShift),
      lastWholeSecond(source.lastWholeSecond),
      burstCounter(source.burstCounter) {
  direction.CopyFrom(source.direction);
}

void TQ_ExplosionConstructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  noiseParam1.LoadNotifying(archive);
  noiseParam2.LoadNotifying(archive);
  noiseParam3.LoadNotifying(archive);
  direction.LoadRaw(archive);
  direction.Recompute();
  burstSpeed.LoadNotifying(archive);
  uint32_t legacy[5] = {};
  // These five words sit between the burst speed and the seed, so they must be read here for the
  // later fields to line up.
  if (version <= 1)
    for (uint32_t& v : legacy) archive.Read(v);
  seed.LoadRaw(archive);
  randomShifts.LoadRaw(archive);
  secondColour.LoadRaw(archive);
  TQ_StatBaseFXCtrl::Load(archive, archive.ReadLevelHeader());
  // The timing of version 1, legacy values a to e: hidden for (d + e) / 10,
  // visible for b / 10, appearing in a / 10 and disappearing in c / 10.
  const auto [a, b, c, d, e] = legacy;
  // The divisions are between unsigned integers and drop the remainder: b = 25 gives 2.
  if (version <= 1) UseRandomTimeline({(d + e) / 10, (d + e) / 10, b / 10, b / 10, a / 10, c / 10});
}

bool TQ_ExplosionConstructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  noiseParam1.Save(archive);
  noiseParam2.Save(archive);
  noiseParam3.Save(archive);
  direction.Save(archive);
  burstSpeed.Save(archive);
  seed.Save(archive);
  randomShifts.Save(archive);
  secondColour.Save(archive);
  return TQ_StatBaseFXCtrl::Save(archive);
}

std::unique_ptr<TQ_ParticleSystemCtrl> TQ_ExplosionConstructor::Clone() const {
  return std::unique_ptr<TQ_ParticleSystemCtrl>(new TQ_ExplosionConstructor(*this));
}

void TQ_ExplosionConstructor::LoadEffect() {
  TQ_StatBaseFXCtrl::LoadEffect();
  // Without a document the textures already held stay in place.
  if (TQ_DocResManager* document = CurrentDocument()) {
    gradientTexture = document->GetTextures(image.Key()).Current();
    noiseTexture = document->GetTextures(secondImage.Key()).Current();
  }
  NextNoiseShift();
}

void TQ_ExplosionConstructor::NextNoiseShift() {
  if (randomShifts.value != 0) {
    const float x = RandUnit();
    nextShift = {x, RandUnit()};
    return;
  }
  SRand(seed.value);
  // The generator starts over from the seed and runs through all earlier pairs, so only the last
  // one counts: a counter of 3 draws six numbers and keeps the fifth and sixth.
  for (uint32_t i = 0; i < burstCounter; ++i) {
    const float x = RandUnit();
    nextShift = {x, RandUnit()};
  }
  ++burstCounter;
}

void TQ_ExplosionConstructor::Restart() {
  currentShift = nextShift = {};
  burstCounter = 1;
  burstSpeed.Restart();
}

void TQ_ExplosionConstructor::UpdateSprite(SpriteRecord& sprite) {
  burstSpeed.Advance(ViewTime());
  const int32_t state = TimelineState();
  // This runs on every hidden frame, so an appearance sets out from zero shifts and a counter of
  // 1.
  if (state == kStateHidden) Restart();
  sprite.position = position.value;
  float growth = 1.0f;
  if (state == kStateAppearing) {
    const float v = TimelineValue();
    // Fade is full from v = 0.2 on, while the size goes on growing until v = 1: v = 0.1 gives a
    // fade of 0.5 and a growth of 0.325.
    sprite.fade = std::min(5.0f * v, 1.0f);
    sprite.colour = SpriteColour(sprite.fade);
    growth = 0.75f * v + 0.25f;
  }
  // The default size of 250 gives a half size of 125, or 31.25 at the start of the growth.
  const float half = state == kStateHidden ? 0.0f : float(size.value >> 1) * growth;
  sprite.halfWidth = sprite.halfHeight = half;
}

bool TQ_ExplosionConstructor::SetEffectParams(TQ_2D_Light&, ParticleGeomArray&) {
  float whole = 0.0f;
  const float frac = std::modf(ViewTime(), &whole);
  // Even a jump over several seconds moves on by one shift. The swap comes as frac falls back to
  // 0: the next noise had nearly full weight and, now the current one, keeps it, so the picture
  // does not jump.
  if (whole > lastWholeSecond) {
    currentShift = nextShift;
    NextNoiseShift();
    lastWholeSecond = whole;
  }
  RenderEffect* effect = CurrentEffect();
  if (!effect) return true;
  const float e = burstSpeed.totalTime;
  // Both shifts get the same scroll, so the two noise samples travel together.
  const float sx = -direction.direction.x * e, sy = -direction.direction.y * e;
  const int32_t state = TimelineState();
  const float v = TimelineValue();
  const float phase3 = state == kStateDisappearing ? 1.0f - v : 0.0f;
  // Runs from 2 down to 0 as v goes from 0 to 1; the shader divides the ball's radius by 1 plus
  // this, so the ball starts at a third of its size.
  const float phase1 = state == kStateAppearing ? 2.0f * (1.0f - v) : 0.0f;
  float color1[3], color2[3];
  ColourFloats(colour.value, color1);
  ColourFloats(secondColour.value, color2);
  const float shift[4] = {currentShift.x + sx, currentShift.y + sy, nextShift.x + sx, nextShift.y + sy};
  const float noise[3] = {noiseParam1.result, noiseParam2.result, noiseParam3.result};
  const float time[2] = {frac, 1.0f - frac};
  const float fade[2] = {phase3, 1.0f - phase3};
  effect->SetTechnique("Main");
  effect->SetTexture("GradientTex", gradientTexture);
  effect->SetTexture("NoiseTex", noiseTexture);
  effect->SetFloatArray("color1", color1, 3);
  effect->SetFloatArray("color2", color2, 3);
  effect->SetFloatArray("noise_shift", shift, 4);
  effect->SetFloatArray("noise_params", noise, 3);
  effect->SetFloatArray("time", time, 2);
  effect->SetFloatArray("phase_3rd", fade, 2);
  effect->SetFloat("phase_1st", phase1);
  return true;
}

}  // namespace zor
