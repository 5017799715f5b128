/*
 * Magnifies or shrinks the picture about a centre by resampling it, with a strength that may swing
 * in time. Update stores the signed amplitude, Render splits it by sign into two non-negative
 * parts, and the vertex stage joins them again as shrink minus magnify.
 */
#include "fx/effects/expand_fx.h"

#include <cmath>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "fx/base/wave_type.h"

namespace zor {

TQ_ExpandFX::TQ_ExpandFX() {
  SetModuleEffect(kEffectId);
  speed.scale = 0.02f;
  speed.SetValue(50);
}

void TQ_ExpandFX::Load(TQ_IOF_Archive& archive, uint32_t version) {
  maximum.LoadNotifying(archive);
  minimum.LoadNotifying(archive);
  waveType.LoadRaw(archive);
  TQ_CentralBased::Load(archive, archive.ReadLevelHeader());
  // The wave type is converted only for files older than version 2; later ones already hold the
  // current numbering.
  if (version < 2) waveType.value = ShiftedWaveType(waveType.value, 2);
}

bool TQ_ExpandFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  maximum.Save(archive);
  minimum.Save(archive);
  waveType.Save(archive);
  return TQ_CentralBased::Save(archive);
}

void TQ_ExpandFX::Update(float time) {
  // The base step comes first, so the swing is taken after this frame's update of the base state.
  TQ_FX_Constructor::Update(time);
  amplitude = Swing(waveType.value, maximum.result, minimum.result, maximum.result, -minimum.result) * Visibility();
}

void TQ_ExpandFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetCenterParam(renderer);
  // An amplitude of 0.25 gives (0.25, 0) and a factor of 0.75 at the centre: samples come from
  // nearer the centre, which magnifies. With -0.25 the pair is (0, 0.25) and the factor 1.25,
  // which shrinks.
  const float pair[2] = {amplitude > 0 ? amplitude : 0.0f, amplitude > 0 ? 0.0f : std::fabs(amplitude)};
  effect->SetFloatArray("amplitude", pair, 2);
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> ExpandEffect() {
  // A point's place against the centre, and that place in picture heights,
  // run linearly over the picture: they and the amplitude are worked out
  // once per vertex.
  static const auto description = [] {
    const auto vertex = ParameterVertex(R"(
uniform vec2 Center;
uniform vec2 amplitude;
uniform vec4 Scale;
out vec2 v_from_centre;
out vec2 v_reach;
flat out vec2 v_centre;
flat out float v_amplitude;
)",
                                        R"(
  v_centre = Safe(Center);
  v_from_centre = a_tex0.xy - v_centre;
  v_reach = v_from_centre * Safe(Scale.xy);
  v_amplitude = Safe(amplitude.y) - Safe(amplitude.x);
)");
    return MainAndFxEffect({{"Center", 2, {0.5f, 0.5f}}, {"amplitude", 2, {}}}, R"(
in vec2 v_from_centre;
in vec2 v_reach;
flat in vec2 v_centre;
flat in float v_amplitude;
void main() {
  vec2 uv = v_tex0.xy;
  float factor = 1.0 + v_amplitude * (1.0 - smoothstep(0.0, 1.0, length(v_reach)));
  EmitMoved(uv, v_centre + v_from_centre * factor);
}
)",
                           vertex);
  }();
  return description;
}

}  // namespace zor
