/*
 * Sweeps a band of light along a line by changing nothing but shader inputs. Update turns the
 * visibility or a wave into a place between the two points and stores it with the direction;
 * Render hands both to the shader and draws the screen quad, so it shows what the last Update
 * left.
 */
#include "fx/effects/light_wave_fx.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_LightWaveFX::TQ_LightWaveFX() {
  speed.scale = 0.02f;
  speed.Recompute();
}

void TQ_LightWaveFX::Load(TQ_IOF_Archive& archive, uint32_t version) {
  startPoint.LoadRaw(archive);
  endPoint.LoadRaw(archive);
  bandCount.LoadRaw(archive);
  if (version >= 2) oneWay.LoadRaw(archive);
  // The version passed in covers this level alone. The base level has its own header, which can be
  // read only after the fields above are consumed.
  TQ_LightFX_II::Load(archive, archive.ReadLevelHeader());
}

bool TQ_LightWaveFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  startPoint.Save(archive);
  endPoint.Save(archive);
  bandCount.Save(archive);
  oneWay.Save(archive);
  return TQ_LightFX_II::Save(archive);
}

void TQ_LightWaveFX::Update(float time) {
  TQ_FX_Constructor::Update(time);
  const int32_t type = pulseMode.value;
  float d = Visibility();
  if (type != 0) {
    float w = Wave(type + 1);
    // While the wave falls, the cosine is negative; flipping w there makes it rise again, so the
    // band jumps back to the start instead of returning.
    if (oneWay.value != 0 && type < 3 && std::cos(phase.result + EffectTime()) < 0) w = -w;
    d = (w + 1.0f) * 0.5f;
  }
  const Vec3 start = startPoint.value, end = endPoint.value;
  bandPosition = start + (end - start) * d;
  bandDirection = Vec3Normalize(start - end);
}

void TQ_LightWaveFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  const Vec2 view = ViewSize(renderer);
  const float dir[2] = {bandDirection.x, bandDirection.y}, pos[2] = {bandPosition.x, bandPosition.y};
  const float size[2] = {view.x, view.y};
  effect->SetFloatArray("WaveDir", dir, 2);
  effect->SetFloatArray("WavePos", pos, 2);
  effect->SetFloatArray("BgSize", size, 2);
  effect->SetFloat("WaveFreq", 3.1415927f / float(bandCount.value));
  SetBlendColor(pulseMode.value != 0 ? intensity.result * Visibility() : intensity.result);
  effect->SetTexture("Mask", GetMaskTexture());
  effect->SetTexture("Background", renderer.GetCurrentTarget());
  effect->SetTechnique("Blend_Normal");
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
}

}  // namespace zor
