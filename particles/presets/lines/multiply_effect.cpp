/*
 * Builds the description of the effect that multiplies a ribbon layer into the picture, once on
 * the first call, and returns the same object from then on.
 */
#include "particles/presets/lines/multiply_effect.h"

#include <memory>
#include <string>

namespace zor {

const EffectDescription& MultiplyTechnique() {
  static const EffectDescription description = [] {
    EffectDescription d;
    d.parameters = {{"Texture0", 0, {}}, {"Background", 0, {}}};
    EffectPass pass;
    // A half-covering red ribbon, (0.5, 0, 0) with alpha 0.5, gives the factors (1, 0.5, 0.5): red
    // is kept, green and blue are halved.
    pass.fragment = std::make_shared<const std::string>(R"(
uniform sampler2D Texture0;
uniform sampler2D Background;
void main() {
  // The layer holds the ribbon's light by its coverage: the picture keeps
  // what the ribbon leaves uncovered and is multiplied by what it covers.
  vec4 ribbon = texture(Texture0, v_tex0.xy);
  vec3 back = texture(Background, v_tex0.xy).rgb;
  o_color = vec4(back * (vec3(1.0 - ribbon.a) + ribbon.rgb), 1.0);
}
)");
    // Blending is off because the shader has already mixed in the background.
    pass.render_states = {{gfx::D3DRS_ALPHABLENDENABLE, 0},
                          {gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_ONE},
                          {gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_ZERO}};
    d.techniques = {{"BlendMultiplay", {pass}}};
    return d;
  }();
  return description;
}

}  // namespace zor
