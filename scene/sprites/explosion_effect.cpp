/*
 * Holds the fireball's pixel shader and builds the description that goes with it: one technique,
 * Main, with a single pass, its render and sampler states, and the parameters with their defaults.
 * The parameter names tie three places together: the shader's uniforms, the list below and the
 * calls in TQ_ExplosionConstructor::SetEffectParams must spell them alike.
 */
#include <string>

#include "scene/sprites/sprite_effects.h"

namespace zor {
namespace {

// With a radius of 0.79 and phase_1st at 0, d is 0 in the middle of the sprite and about 1.27 at
// the middle of a side, so with even noise (n = 0.5) the body ends inside the sprite. The two
// lower limits of 0.001 keep the division and the smoothstep defined when a noise parameter
// reaches 0.
constexpr const char* kFireball = R"(
uniform sampler2D GradientTex;
uniform sampler2D NoiseTex;
uniform vec3 color1;
uniform vec3 color2;
uniform vec4 noise_shift;
uniform vec3 noise_params;
uniform vec2 time;
uniform vec2 phase_3rd;
uniform float phase_1st;
void main() {
  vec2 uv = v_tex0.xy;
  // The noise of this burst, giving way to the next one's over the second.
  float now = texture(NoiseTex, uv * 2.0 + noise_shift.xy).r;
  float next = texture(NoiseTex, uv * 2.0 + noise_shift.zw).r;
  float n = now * time.y + next * time.x;
  // A ball of radius x (grown in from nothing while appearing), its edge y
  // wide and torn by z of turbulence; hottest in the middle.
  float d = length(uv * 2.0 - 1.0) / max(noise_params.x / (1.0 + phase_1st), 0.001);
  float torn = d + (n - 0.5) * noise_params.z;
  float body = 1.0 - smoothstep(1.0 - max(noise_params.y, 0.001), 1.0, torn);
  float heat = body * clamp(1.1 - torn + (n - 0.5) * noise_params.z, 0.0, 1.0);
  // While it disappears the cooler parts burn away first.
  heat = clamp(heat * phase_3rd.y - phase_3rd.x * (1.0 - n), 0.0, 1.0);
  vec4 g = texture(GradientTex, vec2(heat, 0.5));
  o_color = vec4(g.rgb * mix(color2, color1, heat), g.a * body * phase_3rd.y) * v_diffuse;
}
)";

}  // namespace

std::shared_ptr<const EffectDescription> ExplosionEffect() {
  // Built on the first call only; later calls share the same constant description.
  static const auto description = [] {
    EffectPass pass;
    pass.fragment = std::make_shared<const std::string>(kFireball);
    // The shader leaves its colour unmultiplied by alpha, so the blend does it: an alpha of 0.25
    // mixes a quarter of fire with three quarters of background.
    pass.render_states = {{gfx::D3DRS_ALPHABLENDENABLE, 1},
                          {gfx::D3DRS_BLENDOP, gfx::D3DBLENDOP_ADD},
                          {gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA},
                          {gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA},
                          {gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE}};
    // The gradient (stage 0) read to its ends; the noise (stage 1) tiles.
    for (auto address : {gfx::D3DSAMP_ADDRESSU, gfx::D3DSAMP_ADDRESSV}) {
      pass.sampler_states.push_back({0, address, gfx::D3DTADDRESS_CLAMP});
      // Noise coordinates run past 1, as they are doubled and shifted: 0.9 with a shift of 0.5
      // becomes 2.3 and reads at 0.3.
      pass.sampler_states.push_back({1, address, gfx::D3DTADDRESS_WRAP});
    }
    auto d = std::make_shared<EffectDescription>();
    d->parameters = {{"GradientTex", 0, {}},
                     {"NoiseTex", 0, {}},
                     {"color1", 3, {1.0f, 1.0f, 1.0f}},
                     {"color2", 3, {}},
                     {"noise_shift", 4, {}},
                     {"noise_params", 3, {0.79f, 0.15f, 0.42f}},
                     {"time", 2, {0.0f, 1.0f}},
                     {"phase_3rd", 2, {0.0f, 1.0f}},
                     {"phase_1st", 1, {}}};
    d->techniques = {{"Main", {pass}}};
    return std::shared_ptr<const EffectDescription>(std::move(d));
  }();
  return description;
}

}  // namespace zor
