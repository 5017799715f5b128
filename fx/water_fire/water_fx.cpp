/*
 * Turns the water settings into shader parameters and builds the shader that reads them.
 * CreateDeviceObjects fetches the bump texture, Update works out the turning bump matrix from the
 * effect clock, and Render sends both with the other settings before the default draw. The
 * direction vector is derived from directionAngle by UpdateDirection, which both constructors call
 * and the angle's listener is bound to. In the shader the slope of a height field moves the
 * picture and decides its shine and shade.
 */
#include "fx/water_fire/water_fx.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "fx/base/fx_glsl.h"
#include "fx/water_fire/water_fire_draw.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_WaterFX::TQ_WaterFX() : bumpPicture(LinkKey{u"common_res.dll", kBumpPictureId}) {
  SetModuleEffect(kEffectId);
  speed.scale = 0.02f;
  speed.SetValue(50);
  scale.SetValue(30);
  // The member starts as (1, 0) while the angle starts at 40, so the matching vector, about
  // (0.766, 0.643), is worked out here.
  UpdateDirection();
}

// The list leaves out direction, which is worked out again from the copied angle, and on_angle_,
// whose member initialiser binds it to this object and its own directionAngle. A new field must be
// added to the list, or copies get its default.
TQ_WaterFX::TQ_WaterFX(const TQ_WaterFX& source)
    : FxKind(source),
      surfaceFactor(source.surfaceFactor),
      bumpScale(source.bumpScale),
      drift(source.drift),
      rippleSize(source.rippleSize),
      directionAngle(source.directionAngle),
      shadows(source.shadows),
      lightHeight(source.lightHeight),
      waterColour(source.waterColour),
      bumpPicture(source.bumpPicture),
      bumpTexture(source.bumpTexture),
      bumpTransform(source.bumpTransform) {
  UpdateDirection();
}

void TQ_WaterFX::UpdateDirection() {
  direction = Vec4Transform(Vec4{1, 0, 0, 0}, MatrixRotationZ(float(double(directionAngle.value)) * 3.1415927f / 180.0f));
}

void TQ_WaterFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  // The reads follow the order of the writes in Save; changing one side alone would misread the
  // fields after it.
  for (UINTSclaleTo<float>* p : {&surfaceFactor, &bumpScale, &drift, &rippleSize}) p->LoadNotifying(archive);
  directionAngle.LoadRaw(archive);
  shadows.LoadNotifying(archive);
  lightHeight.LoadNotifying(archive);
  waterColour.LoadRaw(archive);
  ReadFileLink(archive, bumpPicture);
  // The base part has its own level header, read here for its version, so this stays after the
  // last field of this class.
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_WaterFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  for (const UINTSclaleTo<float>* p : {&surfaceFactor, &bumpScale, &drift, &rippleSize}) p->Save(archive);
  directionAngle.Save(archive);
  shadows.Save(archive);
  lightHeight.Save(archive);
  waterColour.Save(archive);
  WriteImageLink(archive, bumpPicture);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_WaterFX::CreateDeviceObjects(const TextureRef& mask) {
  bumpTexture = CurrentLinkTexture(bumpPicture);
  TQ_FX_Constructor::CreateDeviceObjects(mask);
}

void TQ_WaterFX::Update(float time) {
  TQ_FX_Constructor::Update(time);
  const float a = EffectTime() * 0.5f * 9.0f, b = bumpScale.result;
  // A turn by a scaled by b, stored row by row; the shader takes elements 0, 2, 1, 3 because GLSL
  // matrices are filled by columns, and gets the scale back as the length of the first row. At 4.5
  // radians per unit of effect time, a full turn takes about 1.4 units.
  bumpTransform = {std::cos(a) * b, -std::sin(a) * b, std::sin(a) * b, std::cos(a) * b};
}

void TQ_WaterFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  effect->SetTexture("BumpMap", bumpTexture);
  effect->SetFloatArray("BampTrans", bumpTransform.data(), 4);
  // Sent as computed: a surface factor of 1 makes "P2".y infinite, which the
  // shader takes as no number.
  const float a = surfaceFactor.result, e = 2.0f / a - 1.0f;
  // A factor of 0.002 gives e = 999, "P1".x = -0.998 and "P2".y of about 1.033. The shader
  // recovers the factor as 1 + "P1".x and adds the size of "P2".y, at most 56, to a base sharpness
  // of 8, here about 9.03.
  const float p1[3] = {a - 1.0f, -1.0f, a - 1.0f}, p2[3] = {1.0f, (std::sqrt(e) + e) / (e - 1.0f), 1.0f};
  effect->SetFloatArray("P1", p1, 3);
  effect->SetFloatArray("P2", p2, 3);
  effect->SetFloat("Time", EffectTime() * 2.0f);
  // The minus signs make the swell and the drifting bump travel along direction as "Time" grows.
  // The 0.5 in the flow cancels the doubled "Time", so the drifting read moves by drift times the
  // effect time. A ripple size of 0.01 gives a factor of -50.
  const float ripple = -0.5f / rippleSize.result, flow = -0.5f * drift.result;
  const float d1[2] = {direction.x * ripple, direction.y * ripple}, d2[2] = {direction.x * flow, direction.y * flow};
  effect->SetFloatArray("Direction1", d1, 2);
  effect->SetFloatArray("Direction2", d2, 2);
  effect->SetFloat("Shadows", shadows.result);
  // The fixed 1 and 2 keep the length above zero. At light height 0 the vector is about (0.447,
  // 0.894, 0), which leaves flat water practically without shine; greater heights brighten it.
  const Vec3 half = Vec3Normalize(Vec3{1.0f, 2.0f, lightHeight.result});
  effect->SetFloatArray("Vhalf", &half.x, 3);
  const Vec3 colour = ColourUnit(waterColour.value);
  effect->SetFloatArray("Color", &colour.x, 3);
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> WaterEffect() {
  // The surface's height at q (the picture coordinate times "Scale") is half
  // the sum of the bump picture read turned by "BampTrans" (its scale undone,
  // so that it only turns) and read drifting at 0.7 times q along
  // "Direction2", plus a swell sin(0.05 q . Direction1 + Time) times the
  // bump scale. Its slope is the central difference over 1/256 of q. All
  // three are affine in q, so the vertex stage places the reads and the
  // steps between them; the swell's difference is 2 cos(phase) sin(step),
  // one cosine per pixel instead of four sines.
  static const auto vertex = ParameterVertex(R"(
uniform vec4 Scale;
uniform vec4 BampTrans;
uniform vec3 P1;
uniform vec3 P2;
uniform float Time;
uniform vec2 Direction1;
uniform vec2 Direction2;
uniform float Shadows;
uniform vec3 Vhalf;
uniform vec3 Color;
out vec2 v_turned;
out vec2 v_drifting;
out float v_phase;
flat out vec4 v_turn_step;  // the turned read's step along q.x (xy) and q.y (zw)
flat out vec3 v_slope;      // the swell's slope per cosine (xy), the bump's per height step (z)
flat out vec4 v_surface;    // normal tilt, picture shift, shadow, shine sharpness
flat out vec3 v_half;
flat out vec3 v_colour;
)",
                                             R"(
  const float d = 1.0 / 256.0;
  vec2 q = a_tex0.xy * Safe(Scale.xy);
  vec4 t = Safe(BampTrans);
  float size = max(length(t.xy), 1e-6);
  mat2 turn = mat2(t.x, t.z, t.y, t.w) / size;
  v_turned = turn * q;
  v_drifting = q * 0.7 + Safe(Direction2) * Safe(Time);
  v_phase = dot(q, Safe(Direction1)) * 0.05 + Safe(Time);
  v_turn_step = vec4(turn[0], turn[1]) * d;
  v_slope = vec3(2.0 * sin(Safe(Direction1) * 0.05 * d) * size, zor_bound_BumpMap > 0.5 ? 0.5 : 0.0) / (2.0 * d);
  float depth = 1.0 + Safe(P1.x);
  v_surface = vec4(depth * 4.0, depth * 0.5, clamp(Safe(Shadows), 0.0, 1.0) * 8.0,
                   8.0 + clamp(abs(Safe(P2.y)), 0.0, 56.0));
  v_half = normalize(Safe(Vhalf) + vec3(0.0, 0.0, 1e-6));
  v_colour = Safe(Color);
)");
  // The loop reads at +x, -x, +y, -y, flipping the sign each turn and changing axis after the
  // second. With a bump picture bound, v_slope.z is 0.5 x 128 = 64; without one it is 0, the
  // loop's result goes unused and the swell alone gives the slope. Where the slope is 0 the
  // picture stays in place and the shade is 1.
  static const auto description = MainAndFxEffect({{"BumpMap", 0, {}},
                                                   {"BampTrans", 4, {0.02f, 0, 0, 0.02f}},
                                                   {"P1", 3, {}},
                                                   {"P2", 3, {}},
                                                   {"Time", 1, {}},
                                                   {"Direction1", 2, {}},
                                                   {"Direction2", 2, {}},
                                                   {"Shadows", 1, {}},
                                                   {"Vhalf", 3, {0, 0, 1}},
                                                   {"Color", 3, {1, 1, 1}}},
                                                  R"(
uniform sampler2D BumpMap;
in vec2 v_turned;
in vec2 v_drifting;
in float v_phase;
flat in vec4 v_turn_step;
flat in vec3 v_slope;
flat in vec4 v_surface;
flat in vec3 v_half;
flat in vec3 v_colour;
float Bump(vec2 turned, vec2 drifting) { return texture(BumpMap, turned).r + texture(BumpMap, drifting).r; }
void main() {
  vec2 uv = v_tex0.xy;
  float coverage = Coverage(uv);
  bool shown = coverage > 0.0;
  // The bump's central differences, one read of the surface a turn: ahead
  // and behind along x, then along y. A pixel the mask leaves out takes one
  // turn, and reads the picture once (PictureAndMoved tells why that skips
  // the rest on a software rasteriser).
  const float drift_step = 0.7 / 256.0;
  vec4 step = vec4(v_turn_step.xy, drift_step, 0.0);
  vec2 into = vec2(1.0, 0.0), difference = vec2(0.0);
  float ahead = 1.0;
  int reads = shown && v_slope.z > 0.0 ? 4 : 1, i = 0;
  do {
    difference += into * (ahead * Bump(v_turned + ahead * step.xy, v_drifting + ahead * step.zw));
    ahead = -ahead;
    bool across = ahead > 0.0;
    step = across ? vec4(v_turn_step.zw, 0.0, drift_step) : step;
    into = across ? vec2(0.0, 1.0) : into;
  } while (++i < reads);
  vec2 slope = v_slope.xy * cos(v_phase);
  if (v_slope.z > 0.0) slope += v_slope.z * difference;
  vec3 picture;
  vec3 seen = PictureAndMoved(uv, uv + slope * v_surface.y, coverage, picture);
  vec3 n = normalize(vec3(-slope * v_surface.x, 1.0));
  float shine = pow(max(dot(n, v_half), 0.0), v_surface.w);
  float shade = 1.0 - v_surface.z * (1.0 - n.z);
  vec3 water = seen * v_colour * clamp(shade, 0.0, 1.0) + vec3(shine);
  Emit(picture, water, coverage);
}
)",
                                                  vertex);
  return description;
}

}  // namespace zor
