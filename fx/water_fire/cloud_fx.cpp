/*
 * Draws a drifting, tinted cloud layer over the picture, its opacity cut by a mask. Device set-up
 * loads the cloud frames and records where the effect's quad lies in the view. Each draw puts the
 * composed picture down first where a pass needs it, then passes scale, tint, drift and horizon
 * bend to the shader. The vertex stage prepares what is linear across the quad, and the pixel
 * stage finishes the bend, reads one cloud value and takes both colour and opacity from it. The
 * effect description is built on first use and shared afterwards.
 */
#include "fx/water_fire/cloud_fx.h"

#include <string>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "fx/water_fire/water_fire_draw.h"
#include "player/device/quad_rect.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_effect.h"
#include "player/render/slide_renderer.h"

namespace zor {

// The defaults, spread 1 and height 0, give 0, 1 and 0, which bends nothing. Spread 2 and height
// 0.5 give 0.5, 1.25 and 0.5: the top row then reads half the width that the bottom row does. The
// mirror turns y into 1 - y through a factor of -1 and an offset of 1.
void CloudScrollTransform::SetParams(RenderEffect& effect) const {
  const float a = horizontalScale.result, b = height.result, divisor = a != 0.0f ? a : 1.0f;
  effect.SetFloat("PX_Transform", (a - 1.0f) / divisor);
  effect.SetFloat("PY_TransformH", b / divisor + 1.0f);
  effect.SetFloat("PY_TransformZ", b);
  const bool mirrored = mirror.value != 0;
  const float texShift[4] = {1.0f, mirrored ? -1.0f : 1.0f, -shift.result, mirrored ? 1.0f : 0.0f};
  effect.SetFloatArray("tex_shift", texShift, 4);
}

// Both factors replace ones set up by a base class, so the results are worked out again from the
// new factors.
TQ_CloudFX::TQ_CloudFX() {
  scale.scale = 0.008f;
  scale.Recompute();
  speed.scale = 0.001f;
  speed.Recompute();
}

TQ_CloudFX::TQ_CloudFX(const TQ_CloudFX& source)
    : FxKind(source),
      firstColour(source.firstColour),
      secondColour(source.secondColour),
      cloudPicture(source.cloudPicture),
      secondPicture(source.secondPicture),
      threshold(source.threshold),
      density(source.density),
      scroll(source.scroll),
      cloudTextures(source.cloudTextures),
      maskTexShift(source.maskTexShift) {}

// Field order must match Save. The mirror is stored between the shift and the two last numbers,
// which is why those cannot join the loop.
void TQ_CloudFX::Load(TQ_IOF_Archive& archive, uint32_t) {
  firstColour.LoadRaw(archive);
  secondColour.LoadRaw(archive);
  ReadFileLink(archive, cloudPicture);
  ReadFileLink(archive, secondPicture);
  for (UINTSclaleTo<float>* p : {&threshold, &density, &scroll.horizontalScale, &scroll.height, &scroll.shift})
    p->LoadNotifying(archive);
  scroll.mirror.LoadRaw(archive);
  scroll.fourth.LoadNotifying(archive);
  scroll.fifth.LoadNotifying(archive);
  TQ_DirectionBased::Load(archive, archive.ReadLevelHeader());
}

bool TQ_CloudFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  firstColour.Save(archive);
  secondColour.Save(archive);
  WriteImageLink(archive, cloudPicture);
  WriteImageLink(archive, secondPicture);
  for (const UINTSclaleTo<float>* p : {&threshold, &density, &scroll.horizontalScale, &scroll.height, &scroll.shift})
    p->Save(archive);
  scroll.mirror.Save(archive);
  scroll.fourth.Save(archive);
  scroll.fifth.Save(archive);
  return TQ_DirectionBased::Save(archive);
}

void TQ_CloudFX::CreateDeviceObjects(const TextureRef& mask) {
  TQ_DocResManager* document = CurrentDocument();
  if (document && !cloudPicture.path.empty())
    cloudTextures = document->GetTextures(cloudPicture.Key());
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  ExpectComposedFirst(*this);
  // The grid has to exist before UpdateMaskQuad, which otherwise stores the mask's place but fills
  // no vertices.
  grid.Create(2, 2);
  UpdateMaskQuad();
}

void TQ_CloudFX::UpdateMaskQuad() {
  const Vec2 view = DocumentViewSize();
  const Vec3 c[4] = {quad.corners[0].value, quad.corners[1].value, quad.corners[2].value, quad.corners[3].value};
  // Stored as extent then offset for each axis, in fractions of the view. A quad from x 480 to
  // 1440 in a 1920 wide view stores 0.5 and 0.25, so its edges read the mask at 0.25 and 0.75.
  maskTexShift = {(c[2].x - c[0].x) / view.x, c[0].x / view.x, (c[3].y - c[2].y) / view.y, c[0].y / view.y};
  if (!grid.vertices.buffer) return;
  // The corners run top left, bottom left, top right, bottom right. Coordinate y must be 1 at the
  // bottom edge, since the shader takes 1 - y as the distance towards the horizon.
  grid.FillBilinear({c[0].x, c[0].y, c[0].z, 0, 0}, {c[1].x, c[1].y, c[1].z, 0, 1}, {c[2].x, c[2].y, c[2].z, 1, 0},
                    {c[3].x, c[3].y, c[3].z, 1, 1});
}

void TQ_CloudFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  // This comes before the clouds because they are blended over whatever the target already holds.
  DrawComposedFirst(*this, renderer);
  effect->SetTexture("Mask", GetMaskTexture());
  // In this effect "Background" is the cloud picture, not the picture under it.
  effect->SetTexture("Background", cloudTextures.Current());
  // The scale divides, so a larger value means larger clouds: at 0.5 the unbent cloud picture
  // repeats twice down the quad, at 1 once.
  const float s = DivisorSize(scale.result), scales[2] = {PictureAspect(renderer) / s, 1.0f / s};
  effect->SetFloatArray("Scale", scales, 2);
  // With threshold t, density d and cloud value c, the opacity is t * (c + d - 1) + 1, clamped to
  // 0..1. At t = 2 and d = 0, a c of 0.75 gives 0.5 and anything up to 0.5 vanishes; raising d to
  // 0.5 makes it 2c, so thinner cloud shows as well.
  effect->SetFloat("Threshold", threshold.result);
  effect->SetFloat("Density", density.result);
  const Vec3 first = ColourUnit(firstColour.value), second = ColourUnit(secondColour.value);
  effect->SetFloatArray("ColorK1", &first.x, 3);
  effect->SetFloatArray("ColorK2", &second.x, 3);
  // An offset already multiplied by time, not a rate. The shader adds it after the scale, so it
  // counts in whole cloud pictures: 0.25 shifts the read by a quarter of one, whatever the scale.
  const float t = EffectTime(), velocity[2] = {-direction.x * t, -direction.y * t};
  effect->SetFloatArray("Velocity", velocity, 2);
  effect->SetFloatArray("mask_tex_shift", maskTexShift.data(), 4);
  scroll.SetParams(*effect);
  DrawMainOrFX(renderer);
}

std::shared_ptr<const EffectDescription> CloudEffect() {
  static const auto description = [] {
    auto d = std::make_shared<EffectDescription>();
    d->parameters = FxParameters({{"Threshold", 1, {1}},
                                  {"Density", 1, {}},
                                  {"ColorK1", 3, {}},
                                  {"ColorK2", 3, {}},
                                  {"Velocity", 2, {}},
                                  {"mask_tex_shift", 4, {1, 0, 1, 0}},
                                  {"PX_Transform", 1, {}},
                                  {"PY_TransformH", 1, {1}},
                                  {"PY_TransformZ", 1, {}},
                                  {"tex_shift", 4, {1, 1, 0, 0}}});
    // Rows nearer the top lie farther off: narrower and squeezed by the
    // height; then the flip, the shift, the scale and the drift. What is
    // affine in the texture coordinate, and what only the parameters decide,
    // is worked out per vertex; the narrowing (a product) and the squeeze (a
    // quotient) per pixel.
    const auto vertex = ParameterVertex(R"(
uniform vec4 Scale;
uniform float Threshold;
uniform float Density;
uniform vec3 ColorK1;
uniform vec3 ColorK2;
uniform vec2 Velocity;
uniform vec4 mask_tex_shift;
uniform float PX_Transform;
uniform float PY_TransformH;
uniform float PY_TransformZ;
uniform vec4 tex_shift;
out vec4 v_far;          // x from the middle and its narrowing (multiplied), y and its squeeze (divided)
out vec2 v_mask_at;      // where the mask is read on the grid
flat out vec2 v_drift;   // added to the read's coordinate
flat out vec2 v_cover;   // cover = clamp(cloud x this.x + this.y)
flat out vec3 v_first;
flat out vec3 v_towards;  // second colour less the first
)",
                                        R"(
  vec2 tc = a_tex0.xy;
  float far = 1.0 - tc.y;
  vec4 s = Safe(tex_shift);
  vec2 gain = s.xy * Safe(Scale.xy);
  v_far = vec4((tc.x - 0.5) * gain.x, 1.0 - Safe(PX_Transform) * far,
               tc.y * Safe(PY_TransformH) * gain.y, 1.0 + Safe(PY_TransformZ) * far);
  v_drift = (vec2(0.5 * s.x, 0.0) + s.zw) * Safe(Scale.xy) + Safe(Velocity);
  vec4 m = Safe(mask_tex_shift);
  v_mask_at = vec2(tc.x * m.x + m.y, tc.y * m.z + m.w);
  float t = Safe(Threshold);
  v_cover = vec2(t, Safe(Density) * t - (t - 1.0));
  v_first = Safe(ColorK1);
  v_towards = Safe(ColorK2) - v_first;
)");
    // The x in v_far is measured from the middle and v_drift adds the middle back, so rows narrow
    // evenly from both sides. The lower bound of 0.001 keeps the squeeze from dividing by zero or
    // a negative number. A cloud value of 0 takes the first colour and 1 the second.
    const std::string clouds = R"(
in vec4 v_far;
in vec2 v_mask_at;
flat in vec2 v_drift;
flat in vec2 v_cover;
flat in vec3 v_first;
flat in vec3 v_towards;
vec4 Clouds(vec2 maskAt) {
  vec2 at = vec2(v_far.x * v_far.y, v_far.z / max(v_far.w, 1e-3)) + v_drift;
  float c = texture(Background, at).r;
  float cover = clamp(c * v_cover.x + v_cover.y, 0.0, 1.0);
  return vec4(v_first + v_towards * c, cover * Coverage(maskAt));
}
)";
    // The two programs differ only in where they read the mask: the grid's coordinates cover just
    // the quad and need "mask_tex_shift", while the full-screen ones are used as they are.
    const std::string onGrid = clouds + "void main() { o_color = Clouds(v_mask_at); }\n";
    const std::string fullScreen = clouds + "void main() { o_color = Clouds(v_tex0.xy); }\n";
    EffectPass main = FxPass(onGrid, FxDraw::kOver, vertex), fx = FxPass(fullScreen, FxDraw::kOver, vertex);
    // The cloud picture repeats as it drifts.
    for (EffectPass* pass : {&main, &fx}) {
      // The drift and scale carry reads outside 0..1, so both axes of stage 0 must wrap.
      pass->sampler_states.push_back({0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_WRAP});
      pass->sampler_states.push_back({0, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_WRAP});
    }
    d->techniques = {{"Main", {main}}, {"MainFX", {fx}}, CopyTechnique()};
    return d;
  }();
  return description;
}

}  // namespace zor
