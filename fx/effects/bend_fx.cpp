#include "fx/effects/bend_fx.h"

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "fx/base/wave_type.h"

namespace zor {

TQ_BendFX::TQ_BendFX() {
  speed.scale = 0.02f;
  speed.Recompute();
}

void TQ_BendFX::Load(TQ_IOF_Archive& archive, uint32_t version) {
  for (UINTSclaleTo<float>* p : {&maximum, &minimum, &bend}) p->LoadNotifying(archive);
  waveType.LoadRaw(archive);
  TQ_CentralBased::Load(archive, archive.ReadLevelHeader());
  if (version < 2) waveType.value = ShiftedWaveType(waveType.value, 3);
}

bool TQ_BendFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  for (const UINTSclaleTo<float>* p : {&maximum, &minimum, &bend}) p->Save(archive);
  waveType.Save(archive);
  return TQ_CentralBased::Save(archive);
}

void TQ_BendFX::Update(float time) {
  TQ_FX_Constructor::Update(time);
  bendAngle = Swing(waveType.value, maximum.result, minimum.result, -maximum.result, maximum.result);
}

void TQ_BendFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetCenterParam(renderer);
  effect->SetFloat("Angle", bendAngle * Visibility());
  effect->SetFloat("Bend", bend.result);
  DrawMainOrFX(renderer);
}

std::shared_ptr<const EffectDescription> BendEffect() {
  static const auto description =
      MainAndFxEffect({{"Center", 2, {0.5f, 0.5f}}, {"Angle", 1, {}}, {"Bend", 1, {}}}, R"(
uniform vec2 Center;
uniform float Angle;
uniform float Bend;
void main() {
  vec2 uv = v_tex0.xy;
  vec2 units = max(abs(Safe(Scale.xy)), vec2(1e-6));
  vec2 q = (uv - Safe(Center)) * units;
  float a = Safe(Angle) * length(q) * (1.0 + Safe(Bend));
  vec2 turned = vec2(q.x * cos(a) - q.y * sin(a), q.x * sin(a) + q.y * cos(a));
  Emit(Picture(uv), Picture(Safe(Center) + turned / units), Coverage(uv));
}
)");
  return description;
}

}  // namespace zor
