#pragma once
// Our GLSL for the texts: the static-text effect ("Main" and "Shadow") and
// the text constructors' sprite effect ("CommonVretexColor", "ScrollText").
#include <memory>

#include "platform/effects/effect_description.h"

namespace zor {

// "Main": "Texture" moved by "Shift" (sampled at uv - "Shift") times the
// vertex colour; "Shadow": that texture's alpha, moved alike, in "Color".
// Nothing is drawn from outside the picture, so a shifted text never wraps
// around.
std::shared_ptr<const EffectDescription> StaticTextEffect();
// "CommonVretexColor": "Texture1" times the vertex colour; "ScrollText": the
// same with "Texture1" tiled and moved by "Shift".
std::shared_ptr<const EffectDescription> TextConstructorEffect();

}  // namespace zor
