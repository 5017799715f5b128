#pragma once
// The effects a picture node's looks draw with: the glow techniques added to
// the blur effect ("common_res.dll" 202) and the tree's sprite effect
// ("common_res.dll" 185) that the radial glow draws its soft sprites with.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/effects/effect_description.h"

namespace zor {

inline constexpr uint32_t kTreeSpriteEffectId = 185;
inline constexpr std::string_view kTreeSpriteEffectFamily = "ParticleTreeSprites";

// Added to the blur. Parameters: "GlowTexture" (the blurred picture of the
// node's sprites, premultiplied), "GlowColor" (three floats 0..1),
// "GlowBrightness" (a factor), "Background" (the picture composed so far).
// The glow's strength at a point is the blurred coverage (alpha) times the
// brightness, in the glow colour. The screen quad is drawn with blending off,
// so "DrawGlowScreen", "DrawGlowColorDodge" and "DrawGlowLinearDodge" read
// "Background" and write the blended result; "DrawGlowNormal" blends over
// the target by the glow's own alpha in its pass (ONE, INVSRCALPHA).
EffectDescription GlowTechniques();

// Soft sprites: "Texture0" (premultiplied) times the plain vertex colour.
// "BlendNormal_AlphaPM" lays them over the target by alpha (ONE,
// INVSRCALPHA), "BlendSum" adds them (ONE, ONE).
std::shared_ptr<const EffectDescription> TreeSpriteEffect();

}  // namespace zor
