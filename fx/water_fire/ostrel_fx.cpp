/*
 * Displaces the picture by sine ripples in three shapes: along a direction, out from or across a
 * centre, and as a swirl inside an ellipse. Each Render turns stored parameters and the effect
 * clock into uniforms, and the shader descriptions further down consume them under the same names.
 * The three share a slowed clock, the wrapped phase from OstrelShift and one distance unit, so a
 * change to any of these alters them all.
 */
#include "fx/water_fire/ostrel_fx.h"

#include <cmath>
#include <string>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "fx/base/fx_glsl.h"
#include "fx/water_fire/water_fire_draw.h"

namespace zor {
namespace {

// The Ostrel clocks run at a tenth of the base speed.
constexpr float kOstrelSpeed = 0.1f;
constexpr float kTurn = 6.2831855f;

// The scale has to be set before Recompute, which brings the values derived from it up to date.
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

// The version goes unused because this level stores nothing of its own. The base level carries its
// own header, and that header's version is what the base receives.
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
  // One vector carries two things: its direction sets the axis of the ripples and its length the
  // size of the displacement. An amount of 0 therefore also leaves the shader without a direction,
  // which it has to guard against.
  const float d[2] = {direction.x * amount.result, direction.y * amount.result};
  effect->SetFloatArray("Direction", d, 2);
  effect->SetFloat("Shift", OstrelShift(EffectTime()));
  DrawMainOrFX(renderer);
}

TQ_OstrelRadial::TQ_OstrelRadial() { SlowClock(speed); }

void TQ_OstrelRadial::Load(TQ_IOF_Archive& archive, uint32_t version) {
  amplitude.LoadNotifying(archive);
  // Version 1 data has no axis here, so reading it regardless would consume the start of the base
  // level. The field then keeps its initial 0, the outward move.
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
  // The shader takes .y as the move out from the centre and .x as the move across it. With an
  // amplitude of 0.1, axis 0 gives (0, 0.1) and any other value gives (0.1, 0).
  const float amp[2] = {axis.value == 0 ? 0.0f : a, axis.value == 0 ? a : 0.0f};
  effect->SetFloatArray("Amplitude", amp, 2);
  effect->SetFloat("Shift", OstrelShift(EffectTime()));
  DrawMainOrFX(renderer);
}

TQ_OstrelVortical::TQ_OstrelVortical() { SlowClock(speed); }

// The fields come back in exactly the order Save writes them; a new one needs a higher version and
// a check on it here.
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
  // The two matrices turn by opposite angles, so the second undoes the first: 90 degrees gives
  // about 1.571 and -1.571 radians. The shader relies on this to bring a point back from the
  // ellipse's axes.
  effect->SetMatrix("r_matrix2", MatrixRotationZ(degrees * 3.1415927f / 180.0f));
  effect->SetMatrix("r_matrix3", MatrixRotationZ(degrees * -3.1415927f / 180.0f));
  effect->SetFloat("ElipsDeform", ellipseDeformation.result);
  effect->SetFloat("Amplitude", reverse.value == 1 ? -amplitude.result : amplitude.result);
  effect->SetFloat("Shift", OstrelShift(EffectTime()));
  DrawMainOrFX(renderer);
}

namespace {

// Distances count in picture heights over the effect's scale ("Scale".xy);
// the ripples run four to a unit of distance, moved on by "Shift" cycles.
// Everything but the per-pixel sines and lengths is worked out per vertex:
// the distances are affine in the texture coordinate, so interpolating them
// is exact.
constexpr const char* kOstrelUnits = R"(
uniform vec4 Scale;
uniform float Shift;
vec2 OstrelUnits() { return max(abs(Safe(Scale.xy)), vec2(1e-6)); }
float OstrelShiftTurns() { return Safe(Shift) * 6.2831855; }
)";
// Four turns a unit of distance.
constexpr const char* kOstrelRipple = "const float kRipple = 25.132741;\n";

// The matrix defaults, which leave the ellipse unturned until Render sets real ones.
const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

// The phase is the distance along the unit direction times the ripple rate, less the shift. With
// units (2, 1) and a direction along x, a coordinate of 0.25 is half a unit, or two full ripples.
// A direction of almost no length gives a constant phase instead of a division by zero.
std::shared_ptr<const EffectDescription> OstrelLinearEffect() {
  static const auto vertex = ParameterVertex(std::string(kOstrelUnits) + kOstrelRipple + R"(
uniform vec2 Direction;
out float v_phase;
flat out vec2 v_crest;
)",
                                             R"(
  vec2 d = Safe(Direction);
  float len = length(d);
  vec2 along = len > 1e-9 ? OstrelUnits() * d / len : vec2(0.0);
  v_phase = dot(a_tex0.xy, along) * kRipple - OstrelShiftTurns();
  v_crest = d;
)");
  static const auto description = SineShiftEffect({{"Direction", 2, {}}, {"Shift", 1, {}}}, vertex);
  return description;
}

// The matrix in v_move combines the outward and the sideways move and divides by the units, which
// turns distances back into texture coordinates. With units (2, 1), amplitude (0, 0.1) and no
// shift, a point 0.0625 units to the right of the centre sits at the sine's peak, so its source
// moves by 0.05 in x. At the centre the inverse length is set to 0, so that point stays put.
std::shared_ptr<const EffectDescription> OstrelRadialEffect() {
  static const auto vertex = ParameterVertex(std::string(kOstrelUnits) + R"(
uniform vec2 Center;
uniform vec2 Amplitude;
out vec2 v_from_centre;  // in distance units
flat out vec4 v_move;    // per unit of distance, the move out (ay) and across (ax), in picture units (a mat2)
flat out float v_shift;
)",
                                             R"(
  vec2 units = OstrelUnits();
  vec2 a = Safe(Amplitude);
  v_from_centre = (a_tex0.xy - Safe(Center)) * units;
  v_move = vec4(a.y / units.x, a.x / units.y, -a.x / units.x, a.y / units.y);
  v_shift = OstrelShiftTurns();
)");
  static const auto description = MainAndFxEffect(
      {{"Center", 2, {0.5f, 0.5f}}, {"Amplitude", 2, {}}, {"Shift", 1, {}}}, std::string(kOstrelRipple) + R"(
in vec2 v_from_centre;
flat in vec4 v_move;
flat in float v_shift;
void main() {
  vec2 uv = v_tex0.xy;
  vec2 q = v_from_centre;
  float rr = dot(q, q);
  float inv = rr > 1e-12 ? inversesqrt(rr) : 0.0;
  float ripple = sin(rr * inv * kRipple - v_shift) * inv;
  EmitMoved(uv, uv + mat2(v_move) * q * ripple);
}
)",
      vertex);
  return description;
}

// Each point is turned into the ellipse's axes, squashed to a circle, swung by an angle that
// varies with its radius, then unsquashed and turned back. An amplitude of 0.1 swings the peaks by
// 0.1 radians one way and the troughs as far the other way. The inverse must undo the steps in
// reverse order, so the unsquash scales the second column of r_matrix3. A squash near 0 has no
// usable inverse, and 1 stands in for it.
std::shared_ptr<const EffectDescription> OstrelVorticalEffect() {
  static const auto vertex = ParameterVertex(std::string(kOstrelUnits) + R"(
uniform vec2 Center;
uniform mat4 r_matrix2;
uniform mat4 r_matrix3;
uniform float ElipsDeform;
uniform float Amplitude;
out vec2 v_ellipse;     // turned into the ellipse's axes and squashed to a circle
flat out vec4 v_back;   // from the circle back to the picture (a mat2)
flat out vec2 v_origin;
flat out vec2 v_swirl;  // amplitude, shift
)",
                                             R"(
  vec2 units = OstrelUnits();
  float squash = 1.0 + Safe(ElipsDeform);
  vec2 e = (r_matrix2 * vec4((a_tex0.xy - Safe(Center)) * units, 0.0, 1.0)).xy;
  v_ellipse = vec2(e.x, e.y * squash);
  float unsquash = abs(squash) > 1e-6 ? 1.0 / squash : 1.0;
  v_back = vec4(r_matrix3[0].xy / units, r_matrix3[1].xy * unsquash / units);
  v_origin = Safe(Center) + r_matrix3[3].xy / units;
  v_swirl = vec2(Safe(Amplitude), OstrelShiftTurns());
)");
  static const auto description =
      MainAndFxEffect({{"Center", 2, {0.5f, 0.5f}},
                       {"r_matrix2", 16, kIdentity},
                       {"r_matrix3", 16, kIdentity},
                       {"ElipsDeform", 1, {}},
                       {"Amplitude", 1, {}},
                       {"Shift", 1, {}}},
                      std::string(kOstrelRipple) + R"(
in vec2 v_ellipse;
flat in vec4 v_back;
flat in vec2 v_origin;
flat in vec2 v_swirl;
void main() {
  vec2 uv = v_tex0.xy;
  vec2 e = v_ellipse;
  float a = v_swirl.x * sin(length(e) * kRipple - v_swirl.y);
  float c = cos(a), s = sin(a);
  vec2 turned = vec2(e.x * c - e.y * s, e.x * s + e.y * c);
  EmitMoved(uv, v_origin + mat2(v_back) * turned);
}
)",
                      vertex);
  return description;
}

}  // namespace zor
