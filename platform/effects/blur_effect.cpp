/*
 * Builds the shader text and states of a one-direction blur and offers them as three single-pass
 * techniques. A caller blurs in both directions by drawing twice, feeding the result of one pass
 * to the other as its texture.
 */
#include "platform/effects/blur_effect.h"

#include <string>

namespace zor {
namespace {

// Nine taps of a Gaussian (sigma about 1.75 texels), kBlurReach either side
// of the middle one; the weights sum to 1.
constexpr const char* kBlurCommon = R"(
uniform sampler2D Texture;
uniform float TexW;
uniform float TexH;
const float kWeight[5] = float[](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);
vec4 Blur(vec2 step) {
  vec2 uv = v_tex0.xy;
  vec4 sum = texture(Texture, uv) * kWeight[0];
  for (int i = 1; i < 5; ++i) {
    sum += texture(Texture, uv + step * float(i)) * kWeight[i];
    sum += texture(Texture, uv - step * float(i)) * kWeight[i];
  }
  return sum;
}
)";

// The text relies on v_tex0 and o_color, which Effect declares ahead of each pass's fragment code.
// The step is pasted in as a GLSL expression, so it may name the uniforms.
EffectPass BlurPass(const char* step) {
  EffectPass pass;
  pass.fragment = std::make_shared<const std::string>(std::string(kBlurCommon) +
                                                      "void main() { o_color = Blur(" + step + "); }\n");
  pass.render_states = {{gfx::D3DRS_ALPHABLENDENABLE, 0}};
  pass.sampler_states = {{0, gfx::D3DSAMP_ADDRESSU, gfx::D3DTADDRESS_CLAMP},
                         {0, gfx::D3DSAMP_ADDRESSV, gfx::D3DTADDRESS_CLAMP},
                         {0, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_POINT},
                         {0, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_POINT}};
  return pass;
}

}  // namespace

std::shared_ptr<const EffectDescription> BlurEffect() {
  static const auto description = [] {
    // The max keeps a size of 0 from dividing by zero. With TexH at 200 a step is 0.005, and the
    // farthest tap lies 4 * 0.005 = 0.02 away.
    const EffectPass vertical = BlurPass("vec2(0.0, 1.0 / max(TexH, 1.0))");
    const EffectPass horizontal = BlurPass("vec2(1.0 / max(TexW, 1.0), 0.0)");
    auto d = std::make_shared<EffectDescription>();
    d->parameters = {{"Texture", 0, {}}, {"TexW", 1, {1.0f}}, {"TexH", 1, {1.0f}}};
    d->techniques = {{"GaussianBlurVFirst", {vertical}},
                     {"GaussianBlurH", {horizontal}},
                     {"GaussianBlurV", {vertical}}};
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
