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
  // A point is turned about the centre, where a unit is as long across as
  // down, by the angle times its distance times (1 + bend). Its place in
  // those units runs linearly over the picture; it, the turn per unit of
  // distance and the way back to picture coordinates are worked out once per
  // vertex.
  static const auto description = [] {
    const auto vertex = ParameterVertex(R"(
uniform vec2 Center;
uniform float Angle;
uniform float Bend;
uniform vec4 Scale;
out vec2 v_place;
flat out vec2 v_centre;
flat out vec2 v_back;
flat out float v_turn;
)",
                                        R"(
  vec2 units = max(abs(Safe(Scale.xy)), vec2(1e-6));
  v_centre = Safe(Center);
  v_place = (a_tex0.xy - v_centre) * units;
  v_back = 1.0 / units;
  v_turn = Safe(Angle) * (1.0 + Safe(Bend));
)");
    return MainAndFxEffect({{"Center", 2, {0.5f, 0.5f}}, {"Angle", 1, {}}, {"Bend", 1, {}}}, R"(
in vec2 v_place;
flat in vec2 v_centre;
flat in vec2 v_back;
flat in float v_turn;
void main() {
  vec2 uv = v_tex0.xy;
  float a = v_turn * length(v_place);
  vec2 turned = vec2(v_place.x * cos(a) - v_place.y * sin(a), v_place.x * sin(a) + v_place.y * cos(a));
  EmitMoved(uv, v_centre + turned * v_back);
}
)",
                           vertex);
  }();
  return description;
}

}  // namespace zor
