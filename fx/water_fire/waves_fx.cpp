/*
 * Moves the picture along sine waves, in one effect as a single wave train at an angle and in the
 * other as two crossed ripples. Each Render turns its stored settings and the effect clock into
 * shader parameters, then makes the default draw. The wave train also keeps two vectors derived
 * from its angle and mode, which UpdateDirection must work out again when either changes.
 */
#include "fx/water_fire/waves_fx.h"

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "fx/base/fx_glsl.h"
#include "fx/water_fire/water_fire_draw.h"
#include "player/device/quad_rect.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

// The wave clocks run at 25 units a second; the shaders take 0.08 of that.
constexpr float kTimeFactor = 0.08f;

}  // namespace

TQ_WavesFX::TQ_WavesFX() {
  SetModuleEffect(kEffectId);
  speed.SetValue(25);
  UpdateDirection();
}

TQ_WavesFX::TQ_WavesFX(const TQ_WavesFX& source)
    : FxKind(source),
      amplitude(source.amplitude),
      wavelength(source.wavelength),
      angle(source.angle),
      normalMode(source.normalMode) {
  // The two vectors are not in the list above; they follow from the copied angle and mode.
  UpdateDirection();
}

void TQ_WavesFX::UpdateDirection() {
  // Turning by 360 - angle reverses the sense of the angle: 90 gives direction (0, -1). The
  // picture then moves along (1, 0), across the travel, in mode 0, and along (0, 1), on the line
  // of travel, in the others.
  const Matrix turn = MatrixRotationZ((360.0f - float(double(angle.value))) * 3.1415927f / 180.0f);
  direction = Vec4Transform(Vec4{1, 0, 0, 0}, turn);
  normal = Vec4Transform(normalMode.value != 0 ? Vec4{-1, 0, 0, 0} : Vec4{0, 1, 0, 0}, turn);
}

void TQ_WavesFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  amplitude.LoadNotifying(archive);
  wavelength.LoadNotifying(archive);
  angle.LoadRaw(archive);
  normalMode.LoadRaw(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_WavesFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  amplitude.Save(archive);
  wavelength.Save(archive);
  angle.Save(archive);
  normalMode.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_WavesFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  // The direction is sent negated because the shader adds the time to the phase: crests then
  // travel along direction itself.
  const float travel[2] = {-direction.x, -direction.y}, across[2] = {normal.x, normal.y};
  effect->SetFloatArray("direction", travel, 2);
  effect->SetFloatArray("direction_n", across, 2);
  // The phase is in radians, so a frequency of 100 puts crests 2 pi / 100, about 0.063 picture
  // heights, apart.
  effect->SetFloat("frequency", 1.0f / DivisorSize(wavelength.result));
  effect->SetFloat("amplitude", amplitude.result * Visibility());
  // The shader multiplies this by 2 pi, so one cycle takes 1 / 0.08 = 12.5 units of effect time.
  effect->SetFloat("time", EffectTime() * kTimeFactor);
  RenderDefault(renderer);
}

TQ_UnderwaterFX::TQ_UnderwaterFX() {
  SetModuleEffect(kEffectId);
  speed.SetValue(25);
}

void TQ_UnderwaterFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  amplitude.LoadNotifying(archive);
  wavelength.LoadNotifying(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_UnderwaterFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  amplitude.Save(archive);
  wavelength.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_UnderwaterFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  const float f = 1.0f / DivisorSize(wavelength.result);
  // The aspect turns the horizontal coordinate into picture heights, so ripples are equally long
  // both ways: f = 100 at an aspect of 1.5 gives (150, 100).
  const float frequency[2] = {f * PictureAspect(renderer), f};
  effect->SetFloatArray("frequency", frequency, 2);
  effect->SetFloat("amplitude", amplitude.result);
  effect->SetFloat("time", EffectTime() * kTimeFactor);
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> WavesEffect() {
  // Distances in picture heights, so that the waves keep their length on any
  // aspect. The phase is affine in the texture coordinate: worked out per vertex.
  static const auto vertex = ParameterVertex(R"(
uniform vec4 Scale;
uniform vec2 direction;
uniform vec2 direction_n;
uniform float frequency;
uniform float amplitude;
uniform float time;
out float v_phase;
flat out vec2 v_crest;
)",
                                             R"(
  vec2 units = vec2(max(abs(Safe(Scale.x)), 1e-6) / max(abs(Safe(Scale.y)), 1e-6), 1.0);
  v_phase = dot(a_tex0.xy * units, Safe(direction)) * Safe(frequency) + Safe(time) * 6.2831855;
  v_crest = Safe(direction_n) * Safe(amplitude);
)");
  static const auto description =
      SineShiftEffect({{"direction", 2, {-1, 0}}, {"direction_n", 2, {0, 1}}, {"frequency", 1, {}},
                       {"amplitude", 1, {}}, {"time", 1, {}}},
                      vertex);
  return description;
}

std::shared_ptr<const EffectDescription> UnderwaterEffect() {
  // The sideways move depends on the height in the picture and the vertical move on the horizontal
  // place. The second ripple runs 1.3 times as fast, so the pair repeats only after 10 cycles of
  // the first, which are 13 of the second.
  static const auto description =
      MainAndFxEffect({{"frequency", 2, {1, 1}}, {"amplitude", 1, {}}, {"time", 1, {}}}, R"(
uniform vec2 frequency;
uniform float amplitude;
uniform float time;
void main() {
  vec2 uv = v_tex0.xy;
  float phase = Safe(time) * 6.2831855;
  vec2 f = Safe(frequency);
  vec2 ripple = vec2(sin(uv.y * f.y + phase), sin(uv.x * f.x + phase * 1.3));
  EmitMoved(uv, uv + ripple * Safe(amplitude));
}
)");
  return description;
}

}  // namespace zor
