/*
 * Multiplies the picture by a gain that pulses with the effect time. Pulse picks the curve, Render
 * scales it by intensity and visibility, and the vertex stage adds 1, so that a multiplier of 0
 * leaves the picture as it is.
 */
#include "fx/effects/light_fx.h"

#include <cmath>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "fx/effects/light_pulse.h"

namespace zor {

TQ_LightFX::TQ_LightFX() {
  SetModuleEffect(kEffectId);
  speed.SetValue(40);
}

void TQ_LightFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  intensity.LoadNotifying(archive);
  pulseMode.LoadRaw(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_LightFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  intensity.Save(archive);
  pulseMode.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

float TQ_LightFX::Pulse() const {
  const float t = EffectTime();
  // Noise is settled first; a mode other than 1 that is left, negative ones included, gets the
  // plain sine pulse.
  if (pulseMode.value >= 2) return NoisePulse(t);
  const float p = SinePulse(t);
  return pulseMode.value == 1 ? SquarePulse(p) : p;
}

void TQ_LightFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  // An intensity result of 0.4, a pulse of 0.5 and a visibility of 1 give 0.2, hence a gain of
  // 1.2.
  effect->SetFloat("multiplier", intensity.result * Pulse() * Visibility());
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> LightFxEffect() {
  static const auto description = MainAndFxEffect({{"multiplier", 1, {}}}, R"(
flat in float v_gain;
void main() {
  vec2 uv = v_tex0.xy;
  vec3 picture = Picture(uv);
  Emit(picture, picture * v_gain, Coverage(uv));
}
)",
                                                  ParameterVertex("uniform float multiplier;\nflat out float v_gain;\n",
                                                                  "  v_gain = 1.0 + Safe(multiplier);\n"));
  return description;
}

}  // namespace zor
