#pragma once
// Our GLSL for the picture text: "Background", "Shadow", "MainColorFill" and
// "MainTexFill", placed by "wvpMatrix".
#include <memory>

#include "platform/effects/effect_description.h"

namespace zor {

std::shared_ptr<const EffectDescription> PictureTextEffect();

}  // namespace zor
