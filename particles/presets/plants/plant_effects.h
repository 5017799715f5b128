#pragma once
// The techniques the plant trees add to the tree sprite effect (185) and to
// the blur (202).
#include <cstdint>
#include <string_view>

#include "particles/tree/glow_effects.h"
#include "platform/effects/blur_effect.h"

namespace zor {

inline constexpr uint32_t kPlantEffectId = kTreeSpriteEffectId;
inline constexpr std::string_view kPlantEffectFamily = kTreeSpriteEffectFamily;

// To the tree effect: "BlendNormal" (the sprite times its vertex colour,
// blended by alpha), "PartyBalloon" ("Texture0" lit by "Texture1" and
// "Texture2", weighted by the three "LightMapsOpacity" floats),
// "DrawGlowNormal" and "DrawGlowScreen" (the blurred "Texture0" in
// "GlowColor" times "GlowBrightness", added over the target, or
// screen-composited over "Background" and written whole). To the blur:
// "InnerGlowFirstStep" (the outside of the mask "Texture" as the blur's
// source) and "MaskedNormalEffect" (the blurred "Texture" in "Color", only
// inside "Mask"). False when either effect is not registered.
bool AddPlantTechniques();

}  // namespace zor
