#include "fx/water_fire/ostrel_fx.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "fx/base/fx_glsl.h"

namespace zor {
namespace {

// The Ostrel clocks run at a tenth of the base speed.
constexpr float kOstrelSpeed = 0.1f;
constexpr float kTurn = 6.2831855f;

void SlowClock(MediaSpeedParam& speed) {
  speed.scale = kOstrelSpeed;
  speed.Recompute();
}

}  // namespace

float OstrelShift(float effectTime) {
  const float cycles = effectTime / kTurn;
  return cycles - std::floor(cycles);
}

TQ_OstrelLinear::TQ_OstrelLinear() {
  SlowClock(speed);
  amount.scale = 0.002f;
  amount.Recompute();
}

void TQ_OstrelLinear::Load(TQ_IOF_Archive& archive, uint32_t) {
  TQ_DirectionBased::Load(archive, archive.ReadLevelHeader());
}

bool TQ_OstrelLinear::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return TQ_DirectionBased::Save(archive);
}

void TQ_OstrelLinear::CreateDeviceObjects(const TextureRef& mask) {
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  MakeGrid();
}

void TQ_OstrelLinear::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetCommonParams(renderer);
  const float d[2] = {direction.x * amount.result, direction.y * amount.result};
  effect->SetFloatArray("Direction", d, 2);
  effect->SetFloat("Shift", OstrelShift(EffectTime()));
  DrawMainOrFX(renderer);
}

TQ_OstrelRadial::TQ_OstrelRadial() { SlowClock(speed); }

void TQ_OstrelRadial::Load(TQ_IOF_Archive& archive, uint32_t version) {
  amplitude.LoadNotifying(archive);
  if (version >= 2) axis.LoadRaw(archive);
  TQ_CentralBased::Load(archive, archive.ReadLevelHeader());
}

bool TQ_OstrelRadial::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  amplitude.Save(archive);
  axis.Save(archive);
  return TQ_CentralBased::Save(archive);
}

void TQ_OstrelRadial::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetCenterParam(renderer);
  const float a = amplitude.result;
  const float amp[2] = {axis.value == 0 ? 0.0f : a, axis.value == 0 ? a : 0.0f};
  effect->SetFloatArray("Amplitude", amp, 2);
  effect->SetFloat("Shift", OstrelShift(EffectTime()));
  DrawMainOrFX(renderer);
}

TQ_OstrelVortical::TQ_OstrelVortical() { SlowClock(speed); }

void TQ_OstrelVortical::Load(TQ_IOF_Archive& archive, uint32_t) {
  ellipseDeformation.LoadNotifying(archive);
  ellipseAngle.LoadRaw(archive);
  reverse.LoadRaw(archive);
  amplitude.LoadNotifying(archive);
  TQ_CentralBased::Load(archive, archive.ReadLevelHeader());
}

bool TQ_OstrelVortical::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  ellipseDeformation.Save(archive);
  ellipseAngle.Save(archive);
  reverse.Save(archive);
  amplitude.Save(archive);
  return TQ_CentralBased::Save(archive);
}

void TQ_OstrelVortical::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetCenterParam(renderer);
  const float degrees = float(double(ellipseAngle.value));
  effect->SetMatrix("r_matrix2", MatrixRotationZ(degrees * 3.1415927f / 180.0f));
  effect->SetMatrix("r_matrix3", MatrixRotationZ(degrees * -3.1415927f / 180.0f));
  effect->SetFloat("ElipsDeform", ellipseDeformation.result);
  effect->SetFloat("Amplitude", reverse.value == 1 ? -amplitude.result : amplitude.result);
  effect->SetFloat("Shift", OstrelShift(EffectTime()));
  DrawMainOrFX(renderer);
}

namespace {

// Distances in picture heights over the effect's scale ("Scale".xy).
constexpr const char* kUnits = R"(
uniform float Shift;
vec2 Units() { return max(abs(Safe(Scale.xy)), vec2(1e-6)); }
float Cycle(float x) { return sin((x * 4.0 - Safe(Shift)) * 6.2831855); }
)";

const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

std::shared_ptr<const EffectDescription> OstrelLinearEffect() {
  static const auto description =
      MainAndFxEffect({{"Direction", 2, {}}, {"Shift", 1, {}}}, std::string(kUnits) + R"(
uniform vec2 Direction;
void main() {
  vec2 uv = v_tex0.xy;
  vec2 d = Safe(Direction);
  float len = length(d);
  float along = len > 1e-9 ? dot(uv * Units(), d / len) : 0.0;
  Emit(Picture(uv), Picture(uv + d * Cycle(along)), Coverage(uv));
}
)");
  return description;
}

std::shared_ptr<const EffectDescription> OstrelRadialEffect() {
  static const auto description = MainAndFxEffect(
      {{"Center", 2, {0.5f, 0.5f}}, {"Amplitude", 2, {}}, {"Shift", 1, {}}}, std::string(kUnits) + R"(
uniform vec2 Center;
uniform vec2 Amplitude;
void main() {
  vec2 uv = v_tex0.xy;
  vec2 q = (uv - Safe(Center)) * Units();
  float r = length(q);
  vec2 out_ = r > 1e-6 ? q / r : vec2(0.0);
  vec2 across = vec2(-out_.y, out_.x);
  vec2 a = Safe(Amplitude);
  vec2 moved = (out_ * a.y + across * a.x) * Cycle(r);
  Emit(Picture(uv), Picture(uv + moved / Units()), Coverage(uv));
}
)");
  return description;
}

std::shared_ptr<const EffectDescription> OstrelVorticalEffect() {
  static const auto description =
      MainAndFxEffect({{"Center", 2, {0.5f, 0.5f}},
                       {"r_matrix2", 16, kIdentity},
                       {"r_matrix3", 16, kIdentity},
                       {"ElipsDeform", 1, {}},
                       {"Amplitude", 1, {}},
                       {"Shift", 1, {}}},
                      std::string(kUnits) + R"(
uniform vec2 Center;
uniform mat4 r_matrix2;
uniform mat4 r_matrix3;
uniform float ElipsDeform;
uniform float Amplitude;
void main() {
  vec2 uv = v_tex0.xy;
  float squash = 1.0 + Safe(ElipsDeform);
  vec2 e = (r_matrix2 * vec4((uv - Safe(Center)) * Units(), 0.0, 1.0)).xy;
  e.y *= squash;
  float a = Safe(Amplitude) * Cycle(length(e));
  e = vec2(e.x * cos(a) - e.y * sin(a), e.x * sin(a) + e.y * cos(a));
  e.y /= abs(squash) > 1e-6 ? squash : 1.0;
  vec2 back = (r_matrix3 * vec4(e, 0.0, 1.0)).xy;
  Emit(Picture(uv), Picture(Safe(Center) + back / Units()), Coverage(uv));
}
)");
  return description;
}

}  // namespace zor
