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
  TQ_FX_Constructor::Update(time);
  amplitude = Swing(waveType.value, maximum.result, minimum.result, maximum.result, -minimum.result) * Visibility();
}

void TQ_ExpandFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetCenterParam(renderer);
  const float pair[2] = {amplitude > 0 ? amplitude : 0.0f, amplitude > 0 ? 0.0f : std::fabs(amplitude)};
  effect->SetFloatArray("amplitude", pair, 2);
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> ExpandEffect() {
  static const auto description = MainAndFxEffect({{"Center", 2, {0.5f, 0.5f}}, {"amplitude", 2, {}}}, R"(
uniform vec2 Center;
uniform vec2 amplitude;
void main() {
  vec2 uv = v_tex0.xy;
  vec2 centre = Safe(Center);
  float r = length((uv - centre) * Safe(Scale.xy));
  float reach = 1.0 - smoothstep(0.0, 1.0, r);
  float factor = 1.0 + (Safe(amplitude.y) - Safe(amplitude.x)) * reach;
  Emit(Picture(uv), Picture(centre + (uv - centre) * factor), Coverage(uv));
}
)");
  return description;
}

}  // namespace zor
