/*
 * Builds, as GLSL text, the effect descriptions that the image effects share. A fragment stage is
 * joined from a guard against values that are no number, the shared uniforms and drawing helpers,
 * and the body an effect supplies; an optional vertex stage is joined the same way around the
 * effect's declarations and statements. The passes made from these texts go into the techniques
 * "Main" and "MainFX", which differ only in whether they blend over the target or replace it.
 * Nothing is kept between calls.
 */
#include "fx/base/fx_glsl.h"

#include <string>
#include <utility>

namespace zor {
namespace {

// Stands first in the fragment and vertex texts alike, since GLSL needs a function declared before
// its use. The vector forms test each component alone: an infinite x becomes 0 while a finite y
// keeps its value.
constexpr const char* kFinite = R"(
bool Finite(float v) { return !isnan(v) && !isinf(v); }
// A parameter that is no number (an infinite divide, say) moves nothing.
float Safe(float v) { return Finite(v) ? v : 0.0; }
vec2 Safe(vec2 v) { return vec2(Safe(v.x), Safe(v.y)); }
vec3 Safe(vec3 v) { return vec3(Safe(v.xy), Safe(v.z)); }
vec4 Safe(vec4 v) { return vec4(Safe(v.xy), Safe(v.zw)); }
)";

// A mask texel of pure red at alpha 0.5 gives a coverage of 0.5 * 0.299 = 0.1495. Mirror folds
// 1.25 to 0.75 and -0.25 to 0.25, so the clamping samplers get coordinates from 0 to 1. The mask
// coordinate is not folded: moved past an edge, it reads the mask's border texels.
constexpr const char* kShared = R"(
uniform sampler2D Background;
uniform sampler2D Mask;
uniform vec2 mask_position;
uniform vec4 Scale;

// Chosen, not branched: a software rasteriser runs every pixel through both
// sides of a branch anyway, and the branch itself costs it. Without a mask
// the choice is a constant, and the program drawn then has no mask read; the
// variant drawn where the mask covers nothing (outside the draw bounds the
// effect hints) has none either, and no part of the shader that only a
// covered pixel needs.
float Coverage(vec2 uv) {
  vec4 m = texture(Mask, uv + Safe(mask_position));
  float covered = zor_bound_Mask < 0.5 ? 1.0 : clamp(m.a * dot(m.rgb, vec3(0.299, 0.587, 0.114)), 0.0, 1.0);
  return zor_outside > 0.5 ? 0.0 : covered;
}

// The picture repeats mirrored beyond its edges. Worked out here rather than
// by the sampler, which clamps: a mirroring sampler takes a software
// rasteriser off its fast path for filtered 8-bit reads. Filtered reads agree
// with the sampler's mirror, whose seams lie on texel edges.
vec2 Mirror(vec2 uv) { return 1.0 - abs(mod(uv, 2.0) - 1.0); }

vec3 Picture(vec2 uv) { return texture(Background, Mirror(Safe(uv))).rgb; }

// One test of the sum stands for a test of each channel: a sum is no number or
// infinite whenever one of its terms is (infinities of both signs give no
// number), and finite channels, each within the coverage's reach of 0 to 1,
// only sum past the largest float where the coverage nearly reaches it.
// A pixel that fails it is drawn with no coverage: the picture under a mask,
// nothing without one. Without a mask the coverage is 1 wherever the effect
// leaves it whole, the changed colour stands alone, and the picture is then
// not read at all.
void Emit(vec3 picture, vec3 changed, float coverage) {
  vec4 c = vec4(mix(picture, clamp(changed, 0.0, 1.0), coverage), coverage);
  vec4 none = zor_bound_Mask > 0.5 ? vec4(picture, 0.0) : vec4(0.0);
  o_color = Finite(c.r + c.g + c.b + c.a) ? c : none;
}

// The picture at `uv`, and (returned) at `moved` where the coverage shows
// anything. A pixel the mask leaves out reads the picture once: the second
// read is the loop's second turn, and a software rasteriser, which runs
// every lane through both sides of an if, ends a loop for a block of pixels
// once its test fails for all of them. Where nothing shows, the return is
// the picture at `uv`, which Emit then draws unchanged. Without a mask the
// choice is a constant and the two reads stand without a loop.
vec3 PictureAndMoved(vec2 uv, vec2 moved, float coverage, out vec3 picture) {
  if (zor_bound_Mask < 0.5) {
    picture = Picture(uv);
    return Picture(moved);
  }
  picture = vec3(0.0);
  vec3 read = vec3(0.0);
  vec2 at = uv;
  int looks = coverage > 0.0 ? 2 : 1, i = 0;
  do {
    read = Picture(at);
    picture = i == 0 ? read : picture;
    at = moved;
  } while (++i < looks);
  return read;
}

// Emit for an effect that draws the picture moved: the picture at `moved`
// over the picture at `uv`, by the coverage at `uv`.
void EmitMoved(vec2 uv, vec2 moved) {
  float coverage = Coverage(uv);
  vec3 picture;
  vec3 seen = PictureAndMoved(uv, moved, coverage, picture);
  Emit(picture, seen, coverage);
}
)";

}  // namespace

EffectPass FxPass(std::string_view body, FxDraw draw, std::shared_ptr<const std::string> vertex) {
  EffectPass pass;
  pass.vertex = std::move(vertex);
  // The order matters: the shared part calls Finite and Safe, and `body` calls into both. The text
  // is copied here, so the caller's view need only last for the call.
  pass.fragment = std::make_shared<const std::string>(std::string(kFinite) + kShared + std::string(body));
  // The blend factors are set for both kinds of draw but count only while blending is on. Drawn
  // over, a pixel of coverage 0 then leaves the target as it was.
  pass.render_states = {{gfx::D3DRS_ALPHABLENDENABLE, draw == FxDraw::kOver ? 1u : 0u},
                        {gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA},
                        {gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA},
                        {gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE},
                        {gfx::D3DRS_ZENABLE, 0}};
  // Both samplers get the same states. Clamping suits the picture because Mirror has already
  // folded its coordinate.
  pass.sampler_states = {{0, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR},
                         {0, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR},
                         {0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP},
                         {0, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_CLAMP},
                         {1, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR},
                         {1, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR},
                         {1, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP},
                         {1, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_CLAMP}};
  return pass;
}

// `own` is appended without a check for repeats, so its names must differ from the four shared
// ones.
std::vector<EffectParameter> FxParameters(std::vector<EffectParameter> own) {
  std::vector<EffectParameter> all = {{"Background", 0, {}}, {"Mask", 0, {}}, {"mask_position", 2, {}},
                                      {"Scale", 4, {1, 1, 1, 1}}};
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

// One vertex text is shared by both passes, and a null one reaches both as null.
std::shared_ptr<const EffectDescription> MainAndFxEffect(std::vector<EffectParameter> own, std::string_view body,
                                                         std::shared_ptr<const std::string> vertex) {
  auto d = std::make_shared<EffectDescription>();
  d->parameters = FxParameters(std::move(own));
  // The shared draws of the effect base choose a technique by these names, so they must stay as
  // spelt.
  d->techniques = {{"Main", {FxPass(body, FxDraw::kOver, vertex)}},
                   {"MainFX", {FxPass(body, FxDraw::kFullScreen, vertex)}}};
  return d;
}

// The body declares `v_moved` as an input, so the vertex text must declare an output of the same
// name and type. It is interpolated between vertices: a move that bends across the picture is
// followed only as finely as the mesh is divided.
std::shared_ptr<const EffectDescription> MovedPictureEffect(std::vector<EffectParameter> own,
                                                            std::shared_ptr<const std::string> vertex) {
  return MainAndFxEffect(std::move(own), R"(
in vec2 v_moved;
void main() {
  vec2 uv = v_tex0.xy;
  EmitMoved(uv, v_moved);
}
)",
                         std::move(vertex));
}

// `transform` is pasted in front of a multiplication, so it must be a single factor: a sum of
// matrices would need its own parentheses. `declarations` must not repeat the three outputs
// declared ahead of it.
std::shared_ptr<const std::string> ParameterVertex(std::string_view declarations, std::string_view statements,
                                                   std::string_view transform) {
  // The statements run last, so they can read or replace the outputs and position already written.
  // The closing brace follows them directly: if they ended in a line comment without a newline, it
  // would be swallowed.
  return std::make_shared<const std::string>(std::string(kFinite) + "out vec4 v_diffuse;\nout vec4 v_tex0;\nout vec4 v_tex1;\n" +
                                             std::string(declarations) + R"(
void main() {
  v_diffuse = a_diffuse;
  v_tex0 = a_tex0;
  v_tex1 = a_tex1;
  gl_Position = zor_ClipToGl()" + std::string(transform) + R"( * vec4(a_position.xyz, 1.0));
)" + std::string(statements) + "}\n");
}

}  // namespace zor
