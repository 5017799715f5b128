#pragma once
// Our implementation of the effect that draws control-engine particles. No
// resource id carries it: stored effect links that resolve to bytes reach it
// through the family name.
#include <memory>

#include "platform/effects/effect_description.h"

namespace zor {

inline constexpr const char* kControlEffectFamily = "ParticleControls";

// Techniques:
//  "BlendNormal"    "Texture0" x vertex colour, alpha-blended;
//  "BlendSum"       the same, added;
//  "DrawGlowNormal" the blurred "Texture0" x "GlowColor" x "GlowBrightness", added;
//  "DrawGlowScreen" that glow screen-blended over "Background" and written whole.
std::shared_ptr<const EffectDescription> ControlEffect();

}  // namespace zor
