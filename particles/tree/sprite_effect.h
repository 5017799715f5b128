#pragma once
// The sprite effect of picture nodes ("common_res.dll" 306).
#include <memory>

#include "platform/effects/effect_description.h"

namespace zor {

// Textured sprites tinted by their vertex colour. "Texture0" is the sprite's
// frame, premultiplied by its alpha when loaded; the vertex colour is plain
// (its alpha the opacity). Techniques:
//   "BlendNormal_PMTexture", "BlendNormal_AlphaPM": the frame over the target
//     by its alpha (premultiplied: ONE, INVSRCALPHA);
//   "BlendSum_PMTexture": the frame added to the target (ONE, ONE);
//   "BlendNormal", "BlendSum": the sprites of particles that carry a piece
//     of the picture composed so far: "Texture1" (that picture) sampled at
//     the second coordinates, cut out by the frame's alpha, blended by alpha
//     or added.
std::shared_ptr<const EffectDescription> SpriteEffect();

}  // namespace zor
