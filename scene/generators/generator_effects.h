#pragma once
// Our GLSL for the effects the generators draw with, one description per
// family the stored effect links of generators resolve to.
#include <memory>

#include "platform/effects/effect_description.h"

namespace zor {

// Airbrushes and rays: sprites into a canvas ("BlendMask", "JoinMask") and
// the canvas onto the picture by blend mode ("CommonTex", "Blend_ScreenTex",
// "Blend_ColorDodgeTex", "Blend_SumTex").
std::shared_ptr<const EffectDescription> GeneratorMaskEffect();
// Stars, fireworks and lightning: layers keeping the brighter value
// ("BlendMask_Max") laid onto the picture ("Main").
std::shared_ptr<const EffectDescription> GeneratorStarsEffect();
// The plant swaying in the wind ("Main").
std::shared_ptr<const EffectDescription> GeneratorPlantEffect();
// A picture tinted by a colour ("Blend_Normal"), the static animation's.
std::shared_ptr<const EffectDescription> GeneratorAnimationEffect();
// Sprites with the texture the caller set on device stage 0.
std::shared_ptr<const EffectDescription> GeneratorSpriteEffect();

}  // namespace zor
