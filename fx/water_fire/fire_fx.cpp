#include "fx/water_fire/fire_fx.h"

#include <string>

#include "core/io/archive.h"
#include "fx/base/fx_glsl.h"
#include "fx/water_fire/water_fire_draw.h"
#include "platform/device/device.h"
#include "player/device/quad_rect.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_FireFX::TQ_FireFX()
    : patternPicture(LinkKey{u"common_res.dll", kPatternPictureId}),
      noisePicture(LinkKey{u"common_res.dll", kNoisePictureId}) {
  SetModuleEffect(kEffectId);
  speed.scale = 0.02f;
  speed.SetValue(50);
}

TQ_FireFX::TQ_FireFX(const TQ_FireFX& source)
    : FxKind(source),
      firstColour(source.firstColour),
      secondColour(source.secondColour),
      fireOption(source.fireOption),
      patternPicture(source.patternPicture),
      noisePicture(source.noisePicture),
      density(source.density),
      brightness(source.brightness),
      textureLength(source.textureLength),
      patternTexture(source.patternTexture),
      noiseTexture(source.noiseTexture) {}

void TQ_FireFX::Read(TQ_IOF_Archive& archive, uint32_t version) {
  if (version >= 2) {
    if (version == 2) quad.Load(archive);
    firstColour.LoadRaw(archive);
    secondColour.LoadRaw(archive);
    fireOption.LoadRaw(archive);
    ReadFileLink(archive, patternPicture);
    ReadFileLink(archive, noisePicture);
    if (version == 2) quadOption.LoadRaw(archive);
    for (UINTSclaleTo<float>* p : {&density, &brightness, &textureLength}) p->LoadNotifying(archive);
  }
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

void TQ_FireFX::AssignFrom(const TQ_FireFX& other) {
  TQ_FX_Constructor::AssignFrom(other);
  AssignNotifying(firstColour, other.firstColour);
  AssignNotifying(secondColour, other.secondColour);
  AssignNotifying(patternPicture, other.patternPicture);
  AssignNotifying(noisePicture, other.noisePicture);
  AssignNotifying(density, other.density);
  AssignNotifying(brightness, other.brightness);
  patternTexture = other.patternTexture;
  noiseTexture = other.noiseTexture;
}

bool TQ_FireFX::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  firstColour.Save(archive);
  secondColour.Save(archive);
  fireOption.Save(archive);
  WriteImageLink(archive, patternPicture);
  WriteImageLink(archive, noisePicture);
  for (const UINTSclaleTo<float>* p : {&density, &brightness, &textureLength}) p->Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_FireFX::CreateDeviceObjects(const TextureRef& mask) {
  patternTexture = CurrentLinkTexture(patternPicture);
  noiseTexture = CurrentLinkTexture(noisePicture);
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  ExpectComposedFirst(*this);
  grid.Create(kGridCells, kGridCells);
  UpdateMaskQuad();
}

std::vector<std::string_view> TQ_FireFX::MissingPictures() const {
  return Missing({{"Noise", noiseTexture}, {"Pattern", patternTexture}});
}

void TQ_FireFX::UpdateMaskQuad() {
  if (!grid.vertices.buffer) return;
  const float s = 1.0f / DivisorSize(textureLength.result);
  const float u[4] = {0, 0, s, s}, v[4] = {0, 1, 0, 1};
  WorldTexturedVertex corners[4];
  for (size_t i = 0; i < 4; ++i) {
    const Vec3& c = quad.corners[i].value;
    corners[i] = {c.x, c.y, c.z, u[i], v[i]};
  }
  grid.FillBilinear(corners[0], corners[1], corners[2], corners[3]);
}

void TQ_FireFX::SetPatternParams(TQ_2D_Light& renderer, const QuadMesh& pattern) {
  const RenderContext& context = renderer.Context();
  effect->SetMatrix("WorldViewProj", context.WorldViewProj(pattern.node.world));
  effect->SetMatrix("ViewProj", context.pictureToTarget * context.projection);
  effect->SetTexture("Noise", noiseTexture);
  effect->SetTexture("Pattern", patternTexture);
  const float t = EffectTime();
  const float c11[2] = {0, 1.3f * t}, c12[2] = {0, 2.1f * t}, c13[2] = {0, 2.3f * t};
  effect->SetFloatArray("c11", c11, 2);
  effect->SetFloatArray("c12", c12, 2);
  effect->SetFloatArray("c13", c13, 2);
}

void TQ_FireFX::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  DrawComposedFirst(*this, renderer);
  gfx::Device* device = renderer.Device();
  const uint32_t clipping = device ? device->GetRenderState(gfx::D3DRS_CLIPPLANEENABLE) : 0;
  if (device) device->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, 0);
  SetPatternParams(renderer, grid);
  const Vec3 low = ColourUnit(secondColour.value), high = ColourUnit(firstColour.value);
  const Vec3 rise{high.x - low.x, high.y - low.y, high.z - low.z};
  effect->SetFloatArray("ColorK1", &low.x, 3);
  effect->SetFloatArray("ColorK2", &rise.x, 3);
  const Vec2 view = DocumentViewSize();
  const float perPixel[2] = {1.0f / view.x, 1.0f / view.y};
  effect->SetFloatArray("bg_scale_factor", perPixel, 2);
  effect->SetTexture("Mask", GetMaskTexture());
  effect->SetTexture("Background", renderer.GetCurrentTarget());
  const float v = Visibility();
  effect->SetFloat("Brightness", brightness.result * v * v);
  effect->SetFloat("Density", (density.result + 1.0f) * v - 1.0f);
  effect->SetTechnique("Main");
  if (grid.vertices.buffer) renderer.DrawIndexedTexMesh(grid, effect.get());
  if (device) device->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, clipping);
}

std::shared_ptr<const EffectDescription> FireEffect() {
  static const auto description = [] {
    auto d = std::make_shared<EffectDescription>();
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    d->parameters = FxParameters({{"WorldViewProj", 16, identity},
                                  {"ViewProj", 16, identity},
                                  {"Noise", 0, {}},
                                  {"Pattern", 0, {}},
                                  {"c11", 2, {}},
                                  {"c12", 2, {}},
                                  {"c13", 2, {}},
                                  {"ColorK1", 3, {1, 0, 0}},
                                  {"ColorK2", 3, {0, 1, 0}},
                                  {"bg_scale_factor", 2, {1, 1}},
                                  {"Brightness", 1, {0.3f}},
                                  {"Density", 1, {}}});
    // Both techniques place their quad through "WorldViewProj", which carries
    // the slide camera: a band placed by "ViewProj" alone would stay put
    // while the camera moves the picture under it. The picture coordinate
    // (the quad's view position times "bg_scale_factor") goes on in v_tex1.
    // Heat at a pattern coordinate tc (v runs 0 at the top to 1 at the
    // bottom): the pattern picture, read at tc pulled about by three looks
    // into the noise at tc + c11, 2 tc + c12 and 3 tc + c13 (each scrolling
    // upward at its own pace), fading out towards the top. Only the noise
    // scrolls: the pattern stays where the quad lays it, so a picture of
    // flames rooted at its bottom edge stays rooted and flickers in place. The
    // reads are affine in tc, so the vertex stage places them; so are the
    // tints, density and brightness, which only the parameters decide.
    const auto placed = ParameterVertex(R"(
uniform mat4 WorldViewProj;
uniform vec2 c11;
uniform vec2 c12;
uniform vec2 c13;
uniform vec3 ColorK1;
uniform vec3 ColorK2;
uniform vec2 bg_scale_factor;
uniform float Brightness;
uniform float Density;
out vec4 v_noise;     // the first two noise reads
out vec2 v_noise3;    // the third noise read
flat out vec3 v_low;  // the tint at no heat
flat out vec3 v_rise; // what full heat adds to it
flat out vec2 v_glow; // density, brightness / 0.3
)",
                                        R"(
  v_tex1 = vec4(a_position.xy * Safe(bg_scale_factor), a_position.z, 1.0);
  vec2 tc = a_tex0.xy;
  v_noise = vec4(tc + Safe(c11), tc * 2.0 + Safe(c12));
  v_noise3 = tc * 3.0 + Safe(c13);
  v_low = Safe(ColorK1);
  v_rise = Safe(ColorK2);
  v_glow = vec2(Safe(Density), Safe(Brightness) / 0.3);
)",
                                        "WorldViewProj");
    const std::string flame = R"(
uniform sampler2D Noise;
uniform sampler2D Pattern;
in vec4 v_noise;
in vec2 v_noise3;
float Heat(vec2 tc) {
  float n = texture(Noise, v_noise.xy).r * 0.5 + texture(Noise, v_noise.zw).r * 0.3 + texture(Noise, v_noise3).r * 0.2;
  float shape = dot(texture(Pattern, tc + vec2(n - 0.5) * vec2(0.2, 0.4)).rgb, vec3(0.5, 0.35, 0.15));
  // Full flame over the lower part of the band, thinning out to the top.
  float rise = sqrt(clamp(tc.y, 0.0, 1.0));
  return clamp(shape * (0.6 + n) * rise * 2.0, 0.0, 1.0);
}
)";
    const std::string main = flame + R"(
flat in vec3 v_low;
flat in vec3 v_rise;
flat in vec2 v_glow;
void main() {
  float heat = Heat(v_tex0.xy);
  vec2 at = v_tex1.xy;
  float alpha = clamp((heat + v_glow.x) * v_glow.y, 0.0, 1.0) * Coverage(at);
  Emit(Picture(at), clamp(v_low + v_rise * heat, 0.0, 1.0), alpha);
}
)";
    const std::string band = flame + R"(
void main() {
  float heat = Heat(v_tex0.xy);
  o_color = vec4(mix(vec3(1.0, 0.2, 0.0), vec3(1.0, 0.95, 0.4), heat), heat);
}
)";
    EffectPass mainPass = FxPass(main, FxDraw::kOver, placed), bandPass = FxPass(band, FxDraw::kOver, placed);
    // The noise (stage 2) repeats both ways. The pattern (stage 3) repeats
    // across, as often as the texture length asks, but is laid once down the
    // quad: a pull past its bottom edge must find the roots there, not the
    // tips of its top row.
    for (EffectPass* pass : {&mainPass, &bandPass}) {
      for (auto type : {gfx::D3DSAMP_ADDRESSU, gfx::D3DSAMP_ADDRESSV})
        pass->sampler_states.push_back({2, type, gfx::D3DTADDRESS_WRAP});
      pass->sampler_states.push_back({3, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_WRAP});
      pass->sampler_states.push_back({3, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_CLAMP});
    }
    d->techniques = {{"Main", {mainPass}}, {"AsEffect", {bandPass}}, CopyTechnique()};
    return d;
  }();
  return description;
}

}  // namespace zor
