/*
 * Lights the picture as if it were embossed with the brightness of a second picture. Device set-up
 * fetches that picture's frames and works out where it lies on the slide. Each draw then turns the
 * stored angles, strength and waveform into shader parameters, from which the shader finds a slope
 * and a brightness per pixel. The placement is computed in FillGrid alone, so a changed quad
 * reaches the relief only once FillGrid has run again.
 */
#include "fx/water_fire/bump_fx.h"

#include <cmath>
#include <string>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "player/device/quad_rect.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_BumpFX::TQ_BumpFX() {
  animationSpeed.scale = 0.02f;
  animationSpeed.SetValue(50);
}

// Members are listed by hand, so a field added to the class must be added here too, or a copy
// starts from that field's default.
TQ_BumpFX::TQ_BumpFX(const TQ_BumpFX& source)
    : FxKind(source),
      animationMode(source.animationMode),
      waveType(source.waveType),
      strength(source.strength),
      bumpPicture(source.bumpPicture),
      elevation(source.elevation),
      azimuth(source.azimuth),
      animationSpeed(source.animationSpeed),
      bumpTextures(source.bumpTextures),
      bumpTexScale(source.bumpTexScale) {}

// The stream has no field names: this order must match Save exactly. The base's level header is
// read here, just before the base reads its own fields.
void TQ_BumpFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  animationMode.LoadRaw(archive);
  waveType.LoadRaw(archive);
  strength.LoadNotifying(archive);
  ReadFileLink(archive, bumpPicture);
  elevation.LoadNotifying(archive);
  azimuth.LoadNotifying(archive);
  animationSpeed.LoadNotifying(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_BumpFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  animationMode.Save(archive);
  waveType.Save(archive);
  strength.Save(archive);
  WriteImageLink(archive, bumpPicture);
  elevation.Save(archive);
  azimuth.Save(archive);
  animationSpeed.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_BumpFX::CreateDeviceObjects(const TextureRef& mask) {
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  grid.Create(2, 2);
  TQ_DocResManager* document = CurrentDocument();
  // Without a document or a path the set keeps what it held, which in a copy is the source's
  // frames.
  if (document && !bumpPicture.path.empty()) bumpTextures = document->GetImageTextures(bumpPicture.Key(), kBumpFilter);
  FillGrid();
}

void TQ_BumpFX::FillGrid() {
  UpdateMaskQuad();
  const Vec2 view = DocumentViewSize();
  const Vec3 first = quad.corners[0].value, third = quad.corners[2].value, fourth = quad.corners[3].value;
  // Extents are fractions of the view. In a 1920 wide view, a quad from x 480 to 1440 has width
  // 0.5 and stores offset 0.25 and factor 2, so the shader maps picture x 0.5 to (0.5 - 0.25) * 2
  // = 0.5, the middle of the bump picture.
  const float width = (third.x - first.x) / view.x, height = (fourth.y - first.y) / view.y;
  bumpTexScale = {first.x / view.x, first.y / view.y, 1.0f / (width != 0.0f ? width : 1.0f),
                  1.0f / (height != 0.0f ? height : 1.0f)};
}

void TQ_BumpFX::Update(float time) {
  animationSpeed.Advance(time);
  TQ_FX_Constructor::Update(time);
}

void TQ_BumpFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  effect->SetTexture("Background", renderer.GetCurrentTarget());
  const float step[2] = {1.0f / DivisorSize(float(bumpTextures.width)), 1.0f / DivisorSize(float(bumpTextures.height))};
  effect->SetFloatArray("BumpStep", step, 2);
  effect->SetFloatArray("BumpTexScale", bumpTexScale.data(), 4);
  const float e = elevation.radians, z = azimuth.radians;
  // A unit vector: elevation 45 and azimuth 0 give about (-0.71, 0, 0.71), with an ambient level
  // of 0.29.
  const float light[3] = {-std::cos(e) * std::cos(z), -std::cos(e) * std::sin(z), std::sin(e)};
  effect->SetFloatArray("LightDir", light, 3);
  effect->SetFloat("AmbientLight", 1.0f - std::sin(e));
  const float v = Visibility();
  // The wave is moved from -1..1 to 0..1 before the visibility scales it, so a wave value of 0
  // gives half the visibility.
  const float k = waveType.value <= 0 ? v : (Wave(waveType.value + 1) + 1.0f) * 0.5f * v;
  const float s = strength.result;
  // With strength 10 and k 0.25, mode 0 sends (2.5, 0), a shallower relief, while mode 1 sends
  // (10, 0.75), the full relief mixed three quarters back to the picture.
  const float animator[2] = {animationMode.value == 0 ? s * k : s, animationMode.value == 1 ? 1.0f - k : 0.0f};
  effect->SetFloatArray("Animator", animator, 2);
  // The effect is shared: an empty set must not draw another object's relief.
  effect->SetTexture("Bumpmap1", bumpTextures.textures.empty() ? nullptr : bumpTextures.Current());
  if (mode.value == kOverPicture) {
    effect->SetTechnique("Main");
    if (grid.vertices.buffer) renderer.DrawIndexedTexMesh(grid, effect.get());
  } else {
    effect->SetTechnique("MainFX");
    renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
  }
}

std::shared_ptr<const EffectDescription> BumpEffect() {
  static const auto description = [] {
    // As "AmbientLight" is 1 - sin(elevation), the floor takes hold just where a slope turns away
    // from the light. At 45 degrees, a normal straight at the light gives 1.29 and one at right
    // angles to it gives 0.29.
    const std::string body = R"(
uniform sampler2D Bumpmap1;
uniform vec2 BumpStep;
uniform vec4 BumpTexScale;
uniform vec3 LightDir;
uniform float AmbientLight;
uniform vec2 Animator;
float Height(vec2 p) { return dot(texture(Bumpmap1, p).rgb, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec2 uv = v_tex0.xy;
  vec3 picture = Picture(uv);
  if (zor_bound_Bumpmap1 < 0.5) {
    Emit(picture, picture, 1.0);
    return;
  }
  vec4 place = Safe(BumpTexScale);
  vec2 p = (uv - place.xy) * place.zw;
  vec2 d = Safe(BumpStep);
  vec2 slope = vec2(Height(p + vec2(d.x, 0.0)) - Height(p - vec2(d.x, 0.0)),
                    Height(p + vec2(0.0, d.y)) - Height(p - vec2(0.0, d.y)));
  vec3 n = normalize(vec3(-slope * Safe(Animator.x), 1.0));
  // 1 exactly where the relief is flat, whatever the light.
  float light = max(1.0 + dot(n - vec3(0.0, 0.0, 1.0), Safe(LightDir)), Safe(AmbientLight));
  vec3 changed = slope == vec2(0.0) ? picture : mix(picture * light, picture, clamp(Safe(Animator.y), 0.0, 1.0));
  Emit(picture, changed, 1.0);
}
)";
    auto d = std::make_shared<EffectDescription>();
    d->parameters = FxParameters({{"Bumpmap1", 0, {}},
                                  {"BumpStep", 2, {}},
                                  {"BumpTexScale", 4, {0, 0, 1, 1}},
                                  {"LightDir", 3, {0, 0, 1}},
                                  {"AmbientLight", 1, {}},
                                  {"Animator", 2, {}}});
    d->techniques = {{"Main", {FxPass(body, FxDraw::kOver)}}, {"MainFX", {FxPass(body, FxDraw::kFullScreen)}}};
    return d;
  }();
  return description;
}

}  // namespace zor
