/*
 * Lays a repeating pattern over the picture. CreateDeviceObjects collects the pattern's frames,
 * Update steps through them by the effect clock, and Render works out how many tiles fit the
 * picture and passes that on as a 2x2 matrix. The shader turns each vertex into a place counted in
 * tiles, and the wrapping sampler does the repeating. TQ_PatternBrushC adds only an archive level
 * around the same fields and drawing.
 */
#include "fx/effects/pattern_brush.h"

#include <string>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "fx/base/fx_glsl.h"
#include "player/device/quad_rect.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_PatternBrush::TQ_PatternBrush() {
  SetModuleEffect(kEffectId);
  speed.scale = 0.02f;
  speed.SetValue(50);
  timing.timeMode.value = 1;
}

// The members are listed by hand, so a field added to the class must be added here too, or a copy
// starts with that field's default.
TQ_PatternBrush::TQ_PatternBrush(const TQ_PatternBrush& source)
    : FxKind(source),
      patternPicture(source.patternPicture),
      flipVertically(source.flipVertically),
      flipHorizontally(source.flipHorizontally),
      angle(source.angle),
      patternScale(source.patternScale),
      offsetX(source.offsetX),
      offsetY(source.offsetY),
      frames(source.frames) {}

// The read order has to mirror Save exactly, since the fields carry no names in these calls. The
// version is ignored because the layout has not changed between versions.
void TQ_PatternBrush::Load(TQ_IOF_Archive& archive, uint32_t) {
  ReadFileLink(archive, patternPicture);
  flipVertically.LoadRaw(archive);
  flipHorizontally.LoadRaw(archive);
  angle.LoadRaw(archive);
  for (UINTSclaleTo<float>* p : {&patternScale, &offsetX, &offsetY}) p->LoadNotifying(archive);
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_PatternBrush::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteImageLink(archive, patternPicture);
  flipVertically.Save(archive);
  flipHorizontally.Save(archive);
  angle.Save(archive);
  for (const UINTSclaleTo<float>* p : {&patternScale, &offsetX, &offsetY}) p->Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_PatternBrush::CreateDeviceObjects(const TextureRef& mask) {
  TQ_FX_Constructor::CreateDeviceObjects(mask);
  // Without a current document the list keeps what it already held; it is rewound below in either
  // case.
  if (TQ_DocResManager* document = CurrentDocument()) {
    const LinkKey key = patternPicture.Key();
    frames = patternPicture.GetExtension() == u".dll" ? document->GetModuleImageTextures(key)
                                                      : document->GetTextures(key);
  }
  frames.Rewind();
}

void TQ_PatternBrush::Update(float time) {
  TQ_FX_Constructor::Update(time);
  frames.Step(EffectTime(), true, false);
}

TextureRef TQ_PatternBrush::CurrentFrame() const {
  const std::vector<TextureRef>& textures = frames.textures;
  // The empty test also keeps the remainder from dividing by zero. With 3 textures, frame index 7
  // picks texture 1.
  return textures.empty() ? nullptr : textures[frames.frameIndex % textures.size()];
}

void TQ_PatternBrush::Render(TQ_2D_Light& renderer) {
  if (!effect) return;
  const float mix[4] = {1, 1, 1, timing.timeMode.value == 1 ? Visibility() : 1.0f};
  effect->SetFloatArray("mix_color", mix, 4);
  // The height divides the width below, so a pattern without one ends here, before the default
  // draw: the brush then draws nothing.
  if (frames.height == 0) return;
  if (!frames.textures.empty()) effect->SetTexture("Pattern", CurrentFrame());
  const float pw = float(frames.width), ph = float(frames.height), s = patternScale.result;
  const float tile[2] = {pw / ph, 1.0f}, shift[2] = {offsetX.result, offsetY.result};
  effect->SetFloatArray("scale", tile, 2);
  effect->SetFloatArray("offset", shift, 2);
  // Tiles across and down the picture: a picture 1920 wide with a pattern 240 wide at scale 1
  // gives sx = 8. Doubling the scale halves the count and so doubles the tile.
  float sx = float(renderer.GetPictureWidth()) / DivisorSize(pw * s);
  float sy = float(renderer.GetPictureHeight()) / DivisorSize(ph * s);
  // A negative count runs the pattern coordinate backwards, which mirrors the tile. It is applied
  // before the rotation, so the flip follows the pattern's own axes and not the picture's.
  if (flipHorizontally.value) sx = -sx;
  if (flipVertically.value) sy = -sy;
  // Scaling comes first because the shader multiplies a row vector by this matrix. For a 200 x 100
  // pattern on an 800 x 600 picture without rotation, the far corner (1, 1) becomes (2, 1) by
  // "scale", (8, 6) by the matrix, and (4, 6) tiles once divided by "scale" again.
  const Matrix m =
      MatrixScaling(sx, sy, 1.0f) * MatrixRotationZ(float(double(angle.value)) * 3.1415927f / 180.0f);
  const float transform[4] = {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]};
  effect->SetFloatArray("coord_transf", transform, 4);
  RenderDefault(renderer);
}

void TQ_PatternBrushC::Load(TQ_IOF_Archive& archive, uint32_t) {
  TQ_PatternBrush::Load(archive, archive.ReadLevelHeader());
}

bool TQ_PatternBrushC::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return TQ_PatternBrush::Save(archive);
}

std::shared_ptr<const EffectDescription> PatternEffect() {
  // Built on the first call and shared by every later one, so it must not depend on any single
  // brush.
  static const auto description = [] {
    auto d = std::make_shared<EffectDescription>();
    d->parameters = FxParameters({{"Pattern", 0, {}},
                                  {"mix_color", 4, {1, 1, 1, 1}},
                                  {"scale", 2, {1, 1}},
                                  {"offset", 2, {}},
                                  {"coord_transf", 4, {1, 0, 0, 1}}});
    // Tiles are turned where a unit is as long across as down, then
    // stretched back to the pattern's own proportions: the place in the
    // pattern runs linearly over the picture, so it is worked out at the
    // corners and interpolated, as is the tint.
    const auto vertex = ParameterVertex(R"(
uniform vec4 mix_color;
uniform vec2 scale;
uniform vec4 coord_transf;
uniform vec2 offset;
out vec2 v_pattern;
flat out vec4 v_tint;
)",
                                        R"(
  vec2 a = Safe(scale);
  vec2 q = a_tex0.xy * a;
  vec2 tiles = vec2(q.x * coord_transf.x + q.y * coord_transf.z, q.x * coord_transf.y + q.y * coord_transf.w);
  vec2 at = tiles / max(a, vec2(1e-6)) + Safe(offset);
  v_pattern = vec2(Safe(at.x), Safe(at.y));
  v_tint = clamp(Safe(mix_color), 0.0, 1.0);
)");
    // The tint multiplies the pattern's alpha as well as its colour, so the visibility fades the
    // pattern out: alpha 0.5 at visibility 0.5 mixes in a quarter of it.
    const std::string body = R"(
uniform sampler2D Pattern;
in vec2 v_pattern;
flat in vec4 v_tint;
void main() {
  vec2 uv = v_tex0.xy;
  vec3 picture = Picture(uv);
  vec4 pattern = texture(Pattern, v_pattern) * v_tint;
  Emit(picture, mix(picture, pattern.rgb, pattern.a), Coverage(uv));
}
)";
    // The pattern tiles: its sampler wraps.
    auto pass = [&](FxDraw draw) {
      EffectPass p = FxPass(body, draw, vertex);
      // Sampler 2 is the pattern's. Its coordinate runs well past 1, to 8 for eight tiles, so
      // without wrapping the tiles after the first would not repeat.
      for (auto filter : {gfx::D3DSAMP_MINFILTER, gfx::D3DSAMP_MAGFILTER})
        p.sampler_states.push_back({2, filter, gfx::D3DTEXF_LINEAR});
      for (auto address : {gfx::D3DSAMP_ADDRESSU, gfx::D3DSAMP_ADDRESSV})
        p.sampler_states.push_back({2, address, gfx::D3DTADDRESS_WRAP});
      return p;
    };
    d->techniques = {{"Main", {pass(FxDraw::kOver)}}, {"MainFX", {pass(FxDraw::kFullScreen)}}};
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
