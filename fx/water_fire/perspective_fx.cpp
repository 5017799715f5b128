/*
 * Remaps the picture about a line, either tilting it in perspective or stretching it away from the
 * line. Update advances the clock and refreshes the line, and Render passes the line and the
 * current amplitudes to the shaders. The shaders work backwards: for each drawn point they find
 * the source point to read, so dividing a distance enlarges the picture and multiplying it shrinks
 * it.
 */
#include "fx/water_fire/perspective_fx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"

namespace zor {
namespace {

constexpr const char* kLineUniforms = R"(
uniform vec2 Center;
uniform vec3 Ln;
uniform vec3 Lt;
uniform vec2 t;
uniform vec2 n;
uniform float amplitude;
)";

// Puts the parameters for the shared line uniforms ahead of an effect's own. The default line runs
// through the middle of the picture: (0, 1, -0.5) gives 0 at (0.5, 0.5).
std::vector<EffectParameter> LineParameters(std::vector<EffectParameter> own) {
  std::vector<EffectParameter> all = {
      {"Center", 2, {0.5f, 0.5f}}, {"Ln", 3, {0, 1, -0.5f}}, {"Lt", 3, {1, 0, -0.5f}}, {"t", 2, {0, 1}},
      {"n", 2, {1, 0}},            {"amplitude", 1, {}}};
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

}  // namespace

TQ_PerspectiveFX::TQ_PerspectiveFX() {
  speed.scale = 0.02f;
  speed.Recompute();
}

void TQ_PerspectiveFX::Load(TQ_IOF_Archive& archive, uint32_t version) {
  maximum.LoadNotifying(archive);
  strength.LoadNotifying(archive);
  // Version 1 kept a mode number where later versions keep the wave type. It must still be read,
  // to stay in step with the data, and is converted once the base level is loaded.
  int32_t oldMode = 0;
  if (version >= 2)
    waveType.LoadRaw(archive);
  else
    archive.Read(oldMode);
  if (version >= 3) minimum.LoadNotifying(archive);
  TQ_LineBased::Load(archive, archive.ReadLevelHeader());
  if (version < 2) {
    // The minimum takes the maximum before either is cleared. A stored maximum of 40 becomes 40
    // and 0 in mode 0, 0 and 40 in mode 1, and 40 and 40 in any other mode.
    minimum.SetValue(maximum.value);
    waveType.value = 3;
    if (oldMode == 0) minimum.SetValue(0);
    if (oldMode == 1) maximum.SetValue(0);
  }
}

bool TQ_PerspectiveFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  maximum.Save(archive);
  strength.Save(archive);
  waveType.Save(archive);
  minimum.Save(archive);
  return TQ_LineBased::Save(archive);
}

void TQ_PerspectiveFX::CreateDeviceObjects(const TextureRef& mask) {
  TQ_LineBased::CreateDeviceObjects(mask);
  UpdateLineFromCenter(DocumentViewSize());
  MakeGrid();
}

void TQ_PerspectiveFX::Update(float time) {
  TQ_FX_Constructor::Update(time);
  // Repeated at each step so that the line follows the current centre and view size.
  UpdateLineFromCenter(DocumentViewSize());
}

void TQ_PerspectiveFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetLineParams(renderer);
  float a = maximum.result, b = minimum.result, w = 0;
  // Types above 1 swing with the clock. Type 0 holds the full tilt to the maximum side, and the
  // remaining case holds it to the minimum side.
  if (waveType.value > 1) {
    w = Wave(waveType.value);
  } else if (waveType.value == 0) {
    b = 0;
    w = 1;
  } else {
    a = 0;
    w = -1;
  }
  // The larger limit is scaled to 1 and its size kept in m, which multiplies the results below.
  // When both are 0 the division is skipped and the picture stays flat.
  const float m = std::max(a, b);
  if (m > 0) {
    a /= m;
    b /= m;
  }
  // Maps w from -1..1 onto -b..a. Limits of 0.4 and 0.2 become 1 and 0.5, so w = 0 gives 0.25 at
  // full visibility.
  const float theta = Visibility() * (w * (a + b) * 0.5f + (a - b) * 0.5f);
  // This is never above 0, so it only shrinks: an angle of 1 with m = 0.4 gives about -0.18, a
  // factor of 0.82 in the shader. The sine below keeps its sign, so the widened side swaps with
  // the direction of tilt.
  effect->SetFloat("amplitude", (std::fabs(std::cos(theta)) - 1.0f) * m);
  effect->SetFloat("p_amplitude", std::sin(theta) * strength.result * m * 10.0f);
  DrawMainOrFX(renderer);
}

TQ_StretchFX::TQ_StretchFX() {
  speed.scale = 0.05f;
  speed.Recompute();
}

void TQ_StretchFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  waveType.LoadRaw(archive);
  maximum.LoadNotifying(archive);
  minimum.LoadNotifying(archive);
  TQ_LineBased::Load(archive, archive.ReadLevelHeader());
}

bool TQ_StretchFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  waveType.Save(archive);
  maximum.Save(archive);
  minimum.Save(archive);
  return TQ_LineBased::Save(archive);
}

void TQ_StretchFX::CreateDeviceObjects(const TextureRef& mask) {
  TQ_LineBased::CreateDeviceObjects(mask);
  MakeGrid();
}

void TQ_StretchFX::Update(float time) {
  TQ_FX_Constructor::Update(time);
  // Worked out after the clock has moved on and kept for Render, which draws with the value of the
  // last Update.
  stretch = Swing(waveType.value, maximum.result, minimum.result, -minimum.result, maximum.result) * Visibility();
  UpdateLine(DocumentViewSize());
}

void TQ_StretchFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  SetLineParams(renderer);
  effect->SetFloat("amplitude", stretch);
  DrawMainOrFX(renderer);
}

std::shared_ptr<const EffectDescription> PerspectiveEffect() {
  // Seen turned by an angle: distances across the line shrink by its cosine,
  // and along the line the picture widens on one side and narrows on the
  // other. The tilt counts in hundredths of the picture per unit of distance
  // (an ordinary stored strength tilts by tens), and grows exponentially, so
  // that no strength turns the picture inside out or squeezes it to a line.
  // All but the growth is affine in the texture coordinate: worked out per
  // vertex.
  static const auto vertex = ParameterVertex(std::string(kLineUniforms) + R"(
uniform float p_amplitude;
out vec2 v_base;   // the source with no growth along the line
out vec2 v_along;  // the source's offset along the line, to grow
out float v_tilt;  // the growth's exponent, in powers of two
)",
                                             R"(
  vec3 line = Safe(Ln);
  vec2 across = line.xy;
  float d = dot(line, vec3(a_tex0.xy, 1.0));
  float shrink = max(1.0 + Safe(amplitude), 0.05);
  vec2 alongDir = vec2(-across.y, across.x);
  v_along = alongDir * dot(a_tex0.xy - Safe(Center), alongDir);
  v_base = Safe(Center) + across * (d / shrink);
  v_tilt = clamp(Safe(p_amplitude) * 0.01, -1e6, 1e6) * d * 1.4426950;
)");
  // The factor 1.4426950 turns powers of e into powers of two, so the limit holds the growth
  // between e^-3 and e^3, about 0.05 to 20. The clamp is done per pixel because clamping at the
  // vertices would skew the values interpolated between them.
  static const auto description = MainAndFxEffect(LineParameters({{"p_amplitude", 1, {}}}), R"(
in vec2 v_base;
in vec2 v_along;
in float v_tilt;
void main() {
  vec2 uv = v_tex0.xy;
  const float most = 3.0 * 1.4426950;
  EmitMoved(uv, v_base + v_along * exp2(clamp(v_tilt, -most, most)));
}
)",
                                                  vertex);
  return description;
}

// Moves each point along the line's normal until its distance d becomes d / grow. With an
// amplitude of 1, a point 0.3 from the line reads the source at 0.15, so the picture looks twice
// as wide. This needs Ln to have a unit normal. The floor on grow prevents a division by zero at
// an amplitude of -1.
std::shared_ptr<const EffectDescription> StretchEffect() {
  // Distances from the line grow by 1 + amplitude: the source is affine in
  // the texture coordinate, worked out per vertex.
  static const auto vertex = ParameterVertex(std::string(kLineUniforms) + "out vec2 v_moved;\n", R"(
  vec3 line = Safe(Ln);
  float d = dot(line, vec3(a_tex0.xy, 1.0));
  float grow = max(1.0 + Safe(amplitude), 1e-3);
  v_moved = a_tex0.xy - line.xy * (d - d / grow);
)");
  static const auto description = MovedPictureEffect(LineParameters({}), vertex);
  return description;
}

}  // namespace zor
