#pragma once
// The technique a multiplied ribbon is composed with, added to the effect
// family of the control-engine particles.
#include "platform/effects/effect_description.h"

namespace zor {

// "BlendMultiplay": a screen quad that multiplies the ribbon layer
// ("Texture0", drawn on transparent black) into "Background" (the picture so
// far), weighted by the layer's alpha, and writes the result whole: where no
// ribbon lies the picture is kept.
const EffectDescription& MultiplyTechnique();

}  // namespace zor
