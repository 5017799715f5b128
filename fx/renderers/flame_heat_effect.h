#pragma once
// The shader the flame's heat layer draws the composed slide back through.
#include <memory>

#include "platform/effects/effect_description.h"

namespace zor {

// The heat distortion's techniques, with a "BumpmapDistortLow2" of the flame's
// own: the picture moved by the same heights ("Bumpmap" read at two places,
// at "bump_scale", scrolled by "Offset", by up to "stenght"), its
// uniform-only work done per vertex, so that a pixel costs three texture
// reads (the two heights and the moved picture) and nothing more.
std::shared_ptr<const EffectDescription> FlameHeatEffect();

}  // namespace zor
