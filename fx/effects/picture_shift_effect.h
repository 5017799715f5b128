#pragma once
// The shader of the image effects that draw the picture moved.
#include <memory>
#include <string>

#include "platform/effects/effect_description.h"

namespace zor {

// An effect with the shared parameters and `shift` (two floats) that draws
// the picture moved by `shift` (a value that is no number moves nothing)
// through the coverage, in "Main" and "MainFX"; the moved coordinate is
// worked out per vertex.
std::shared_ptr<const EffectDescription> PictureShiftEffect(const std::string& shift);

}  // namespace zor
