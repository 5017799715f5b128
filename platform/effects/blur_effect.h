#pragma once
#include <cstdint>
#include <memory>

#include "platform/effects/effect_description.h"

namespace zor {

// The blur and glow effect ("common_res.dll" 202): a separable Gaussian blur
// over the target the caller draws into. Techniques "GaussianBlurVFirst" and
// "GaussianBlurV" blur vertically, "GaussianBlurH" horizontally; parameters
// "Texture" (the source), "TexW" and "TexH" (the target's size in pixels,
// one texel step being 1 / size). Each pass replaces the target (blending
// off) and clamps its lookups at the edges.
std::shared_ptr<const EffectDescription> BlurEffect();
// Texels a blur pass reads on either side of its own along its direction:
// beyond that many texels of what is not clear, a pass leaves clear.
inline constexpr int32_t kBlurReach = 4;
inline constexpr uint32_t kBlurEffectId = 202;
inline constexpr const char* kBlurEffectFamily = "GaussianBlur";

}  // namespace zor
