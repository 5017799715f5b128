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
constexpr const char* kFlameHeatVertex = R"(uniform float stenght;
uniform vec2 Offset;
uniform vec2 bump_scale;
uniform float zor_bound_Bumpmap;
out vec4 v_diffuse;
out vec4 v_tex0;
out vec4 v_tex1;
flat out float v_reach;
float FlameFinite(float v) { return isnan(v) || isinf(v) ? 0.0 : v; }
void main() {
  v_diffuse = a_diffuse;
  v_tex0 = a_tex0;
  vec2 at = a_tex0.xy * vec2(FlameFinite(bump_scale.x), FlameFinite(bump_scale.y)) +
            vec2(FlameFinite(Offset.x), FlameFinite(Offset.y));
  v_tex1 = vec4(at, at + vec2(0.5, 0.25));
  v_reach = zor_bound_Bumpmap > 0.5 ? FlameFinite(stenght) : 0.0;
  gl_Position = zor_ClipToGl(u_world_view_proj * vec4(a_position.xyz, 1.0));
}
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
    const auto vertex = std::make_shared<const std::string>(kFlameHeatVertex);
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
