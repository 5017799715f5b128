#include "particles/presets/plants/plant_effects.h"

#include <string>
#include <vector>

#include "particles/presets/engine/control_effect.h"
#include "platform/effects/effect_registry.h"

namespace zor {
namespace {

using gfx::D3DRS_ALPHABLENDENABLE;
using gfx::D3DRS_DESTBLEND;
using gfx::D3DRS_SRCBLEND;

const std::vector<EffectRenderState> kOver = {
    {D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA}};
const std::vector<EffectRenderState> kOverPremultiplied = {
    {D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, gfx::D3DBLEND_ONE}, {D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA}};
const std::vector<EffectRenderState> kWhole = {
    {D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_SRCBLEND, gfx::D3DBLEND_ONE}, {D3DRS_DESTBLEND, gfx::D3DBLEND_ZERO}};

// A tree's pictures are premultiplied once loaded: the frame tinted by the
// vertex colour, premultiplied by its alpha.
constexpr const char* kFrame = R"(
uniform sampler2D Texture0;
vec4 Frame() {
  vec4 frame = texture(Texture0, v_tex0.xy);
  return vec4(frame.rgb * v_diffuse.rgb, frame.a) * v_diffuse.a;
}
)";

constexpr const char* kSprite = "void main() { o_color = Frame(); }\n";

// The light maps add their light where the picture is.
constexpr const char* kBalloon = R"(
uniform sampler2D Texture1;
uniform sampler2D Texture2;
uniform vec3 LightMapsOpacity;
void main() {
  vec4 picture = Frame();
  vec3 light = texture(Texture1, v_tex0.xy).rgb * LightMapsOpacity.y + texture(Texture2, v_tex0.xy).rgb * LightMapsOpacity.z;
  o_color = vec4(clamp(picture.rgb * LightMapsOpacity.x + light * picture.a, 0.0, picture.a), picture.a);
}
)";

// Where the strips are not: what the blur spreads inwards.
constexpr const char* kInnerGlowSource = R"(
uniform sampler2D Texture;
void main() { float outside = 1.0 - texture(Texture, v_tex0.xy).a; o_color = vec4(outside); }
)";

constexpr const char* kMaskedGlow = R"(
uniform sampler2D Texture;
uniform sampler2D Mask;
uniform vec4 Color;
void main() {
  float glow = texture(Texture, v_tex0.xy).a * texture(Mask, v_tex0.xy).a * Color.a;
  o_color = vec4(Color.rgb, glow);
}
)";

EffectPass PlantPass(std::string fragment, const std::vector<EffectRenderState>& states) {
  EffectPass pass;
  pass.fragment = std::make_shared<const std::string>(std::move(fragment));
  pass.render_states = states;
  pass.render_states.push_back({gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE});
  return pass;
}

// The glow techniques are the control engine's: the same glows as its
// particle systems. The sum and the premultiplied blend are the tree sprite
// effect's own, which take premultiplied pictures; the plain blend takes
// them too.
EffectDescription TreeTechniques() {
  EffectDescription d;
  const EffectDescription& control = *ControlEffect();
  d.parameters = control.parameters;
  for (const EffectTechnique& t : control.techniques)
    if (t.name == "DrawGlowNormal" || t.name == "DrawGlowScreen") d.techniques.push_back(t);
  d.techniques.push_back({"BlendNormal", {PlantPass(std::string(kFrame) + kSprite, kOverPremultiplied)}});
  d.parameters.push_back({"Texture1", 0, {}});
  d.parameters.push_back({"Texture2", 0, {}});
  d.parameters.push_back({"LightMapsOpacity", 3, {1.0f, 0.0f, 0.0f}});
  d.techniques.push_back({"PartyBalloon", {PlantPass(std::string(kFrame) + kBalloon, kOverPremultiplied)}});
  return d;
}

EffectDescription InnerGlowTechniques() {
  EffectDescription d;
  d.parameters = {{"Texture", 0, {}}, {"Mask", 0, {}}, {"Color", 4, {0.0f, 0.0f, 0.0f, 1.0f}}};
  d.techniques = {{"InnerGlowFirstStep", {PlantPass(kInnerGlowSource, kWhole)}},
                  {"MaskedNormalEffect", {PlantPass(kMaskedGlow, kOver)}}};
  return d;
}

}  // namespace

bool AddPlantTechniques() {
  const bool tree = AddEffectTechniques(kPlantEffectFamily, TreeTechniques());
  const bool blur = AddEffectTechniques(kBlurEffectFamily, InnerGlowTechniques());
  return tree && blur;
}

}  // namespace zor
