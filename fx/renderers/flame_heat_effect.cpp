#include "fx/renderers/flame_heat_effect.h"

#include "fx/base/fx_glsl.h"
#include "fx/renderers/flame_light.h"
#include "fx/water_fire/heat_distortion.h"

namespace zor {
namespace {

// Where the two heights are read ("bump_scale" and "Offset" are linear over
// the quad, so the vertices' values interpolate to the pixel's) and how far
// they move the picture: nothing without a bump picture, as a parameter that
// is no number moves nothing.
constexpr const char* kFlameHeatDeclarations = R"(
uniform float stenght;
uniform vec2 Offset;
uniform vec2 bump_scale;
flat out float v_reach;
)";
constexpr const char* kFlameHeatStatements = R"(
  vec2 at = a_tex0.xy * Safe(bump_scale) + Safe(Offset);
  v_tex1 = vec4(at, at + vec2(0.5, 0.25));
  v_reach = zor_bound_Bumpmap > 0.5 ? Safe(stenght) : 0.0;
)";

// The heat layer covers the whole composed slide: it reads no mask, so that no
// pixel pays for a branch the software rasteriser would flatten.
constexpr const char* kFlameHeatFragment = R"(
uniform sampler2D Bumpmap;
flat in float v_reach;
void main() {
  vec2 h = vec2(texture(Bumpmap, v_tex1.xy).r, texture(Bumpmap, v_tex1.zw).r) * 2.0 - 1.0;
  o_color = vec4(texture(Background, Mirror(v_tex0.xy + h * v_reach)).rgb, 1.0);
}
)";

}  // namespace

std::shared_ptr<const EffectDescription> FlameHeatEffect() {
  static const auto description = [] {
    auto d = std::make_shared<EffectDescription>(*HeatDistortionEffect());
    const auto vertex = ParameterVertex(kFlameHeatDeclarations, kFlameHeatStatements);
    const auto fragment = FxPass(kFlameHeatFragment, FxDraw::kFullScreen).fragment;
    // The passes keep their states and samplers; only their stages change.
    for (EffectTechnique& technique : d->techniques) {
      if (technique.name != FlameHeatDistortion::kTechnique) continue;
      for (EffectPass& pass : technique.passes) {
        pass.vertex = vertex;
        pass.fragment = fragment;
      }
    }
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
