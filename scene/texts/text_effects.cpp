/*
 * Holds the GLSL fragment sources for texts and bundles them into two effect descriptions, each
 * with a parameter list and two techniques of one pass. TextPass gives the four passes the same
 * blend states. A description is built on the first call of its function and then shared as const,
 * so callers must not expect a copy of their own.
 */
#include "scene/texts/text_effects.h"

#include <string>

namespace zor {
namespace {

// Goes in front of kMain and kShadow, which call Inside; GLSL needs the function declared before
// its use.
constexpr const char* kInside = R"(
// Outside the picture a shifted lookup sees nothing.
float Inside(vec2 uv) { return step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0); }
)";

// "Shift" moves the picture by that much of its surface (v down): a pixel
// shows what lies that far back. A shadow's shift points where the shadow
// falls, and a scroll's start offsets leave the window empty at both ends.
constexpr const char* kMain = R"(
uniform sampler2D Texture;
uniform vec2 Shift;
void main() {
  vec2 uv = v_tex0.xy - Shift;
  o_color = texture(Texture, uv) * Inside(uv) * v_diffuse;
}
)";

constexpr const char* kShadow = R"(
uniform sampler2D Texture;
uniform vec2 Shift;
uniform vec4 Color;
void main() {
  vec2 uv = v_tex0.xy - Shift;
  o_color = vec4(Color.rgb, Color.a * texture(Texture, uv).a * Inside(uv) * v_diffuse.a);
}
)";

constexpr const char* kVertexColour = R"(
uniform sampler2D Texture1;
void main() { o_color = texture(Texture1, v_tex0.xy) * v_diffuse; }
)";

// Shift is added here, so the picture moves against it, unlike in kMain. fract tiles the lookup:
// 1.25 becomes 0.25 and -0.25 becomes 0.75.
constexpr const char* kScroll = R"(
uniform sampler2D Texture1;
uniform vec2 Shift;
void main() { o_color = texture(Texture1, fract(v_tex0.xy + Shift)) * v_diffuse; }
)";

const std::vector<EffectRenderState> kBlended = {{gfx::D3DRS_ALPHABLENDENABLE, 1},
                                                 {gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA},
                                                 {gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA},
                                                 {gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE}};

EffectPass TextPass(std::string fragment) {
  EffectPass pass;
  pass.fragment = std::make_shared<const std::string>(std::move(fragment));
  pass.render_states = kBlended;
  return pass;
}

}  // namespace

std::shared_ptr<const EffectDescription> StaticTextEffect() {
  static const auto description = [] {
    auto d = std::make_shared<EffectDescription>();
    // The number is the count of floats, 0 for a texture. Color alone has a default, opaque black.
    d->parameters = {{"wvpMatrix", 16, {}}, {"Texture", 0, {}}, {"Shift", 2, {}}, {"Color", 4, {0, 0, 0, 1}}};
    d->techniques = {{"Main", {TextPass(std::string(kInside) + kMain)}},
                     {"Shadow", {TextPass(std::string(kInside) + kShadow)}}};
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

std::shared_ptr<const EffectDescription> TextConstructorEffect() {
  static const auto description = [] {
    auto d = std::make_shared<EffectDescription>();
    d->parameters = {{"Texture1", 0, {}}, {"Shift", 2, {}}};
    d->techniques = {{"CommonVretexColor", {TextPass(kVertexColour)}}, {"ScrollText", {TextPass(kScroll)}}};
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
