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
  UpdateDirection();
}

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
  for (UINTSclaleTo<float>* p : {&surfaceFactor, &bumpScale, &drift, &rippleSize}) p->LoadNotifying(archive);
  directionAngle.LoadRaw(archive);
  shadows.LoadNotifying(archive);
  lightHeight.LoadNotifying(archive);
  waterColour.LoadRaw(archive);
  ReadFileLink(archive, bumpPicture);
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
  bumpTransform = {std::cos(a) * b, -std::sin(a) * b, std::sin(a) * b, std::cos(a) * b};
}

void TQ_WaterFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  effect->SetTexture("BumpMap", bumpTexture);
  effect->SetFloatArray("BampTrans", bumpTransform.data(), 4);
  // Sent as computed: a surface factor of 1 makes "P2".y infinite, which the
  // shader takes as no number.
  const float a = surfaceFactor.result, e = 2.0f / a - 1.0f;
  const float p1[3] = {a - 1.0f, -1.0f, a - 1.0f}, p2[3] = {1.0f, (std::sqrt(e) + e) / (e - 1.0f), 1.0f};
  effect->SetFloatArray("P1", p1, 3);
  effect->SetFloatArray("P2", p2, 3);
  effect->SetFloat("Time", EffectTime() * 2.0f);
  const float ripple = -0.5f / rippleSize.result, flow = -0.5f * drift.result;
  const float d1[2] = {direction.x * ripple, direction.y * ripple}, d2[2] = {direction.x * flow, direction.y * flow};
  effect->SetFloatArray("Direction1", d1, 2);
  effect->SetFloatArray("Direction2", d2, 2);
  effect->SetFloat("Shadows", shadows.result);
  const Vec3 half = Vec3Normalize(Vec3{1.0f, 2.0f, lightHeight.result});
  effect->SetFloatArray("Vhalf", &half.x, 3);
  const Vec3 colour = ColourUnit(waterColour.value);
  effect->SetFloatArray("Color", &colour.x, 3);
  RenderDefault(renderer);
}

std::shared_ptr<const EffectDescription> WaterEffect() {
  static const auto description = MainAndFxEffect(
      {{"BumpMap", 0, {}},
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
uniform float zor_bound_BumpMap;
uniform vec4 BampTrans;
uniform vec3 P1;
uniform vec3 P2;
uniform float Time;
uniform vec2 Direction1;
uniform vec2 Direction2;
uniform float Shadows;
uniform vec3 Vhalf;
uniform vec3 Color;
float Height(vec2 q) {
  vec4 t = Safe(BampTrans);
  // The turn is scaled by the bump scale: undo the scale so that it only turns.
  float size = max(length(t.xy), 1e-6);
  vec2 turned = mat2(t.x, t.z, t.y, t.w) * q / size;
  float h = texture(BumpMap, turned).r + texture(BumpMap, q * 0.7 + Safe(Direction2) * Safe(Time)).r;
  float swell = sin(dot(q, Safe(Direction1)) * 0.05 + Safe(Time));
  return (zor_bound_BumpMap > 0.5 ? h * 0.5 : 0.5) + swell * size;
}
void main() {
  vec2 uv = v_tex0.xy;
  vec2 q = uv * Safe(Scale.xy);
  float d = 1.0 / 256.0;
  vec2 slope = vec2(Height(q + vec2(d, 0.0)) - Height(q - vec2(d, 0.0)),
                    Height(q + vec2(0.0, d)) - Height(q - vec2(0.0, d))) / (2.0 * d);
  float depth = 1.0 + Safe(P1.x);
  vec3 n = normalize(vec3(-slope * depth * 4.0, 1.0));
  vec3 seen = Picture(uv + slope * depth * 0.5);
  float sharp = 8.0 + clamp(abs(Safe(P2.y)), 0.0, 56.0);
  float shine = pow(max(dot(n, normalize(Safe(Vhalf) + vec3(0.0, 0.0, 1e-6))), 0.0), sharp);
  float shade = 1.0 - clamp(Safe(Shadows), 0.0, 1.0) * (1.0 - n.z) * 8.0;
  vec3 water = seen * Safe(Color) * clamp(shade, 0.0, 1.0) + vec3(shine);
  Emit(Picture(uv), water, Coverage(uv));
}
)");
  return description;
}

}  // namespace zor
