#pragma once
// A vertex stage for image-effect passes whose fragment work repeats, for
// every pixel, arithmetic on the parameters alone: the stage places the quad
// and hands on the coordinates as the device's own stage does, and also works
// out such values once per vertex, handing them to the fragment stage (flat,
// or interpolated where they run linearly over the quad). On a software
// rasteriser this takes that arithmetic out of every pixel.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/effects/effect_description.h"

namespace zor {

// The stage: `declarations` (the parameters read, as uniforms, and the
// outputs, which the fragment stage declares again as inputs) and GLSL
// helpers Finite(float), Safe(float or vec2) (a value that is no number
// becomes 0) and Unit(float) (the same, others clamped to 0..1), then main(),
// which after the standard outputs runs `derive`.
std::shared_ptr<const std::string> DerivedVertex(std::string_view declarations, std::string_view derive);

// MainAndFxEffect(`own`, `body`) with `vertex` as the vertex stage of its passes.
std::shared_ptr<const EffectDescription> MainAndFxEffect(std::vector<EffectParameter> own, std::string_view body,
                                                         std::shared_ptr<const std::string> vertex);

// An effect with the shared parameters and `shift` (two floats) that draws
// the picture moved by `shift` (a value that is no number moves nothing)
// through the coverage, in "Main" and "MainFX"; the moved coordinate is
// worked out per vertex.
std::shared_ptr<const EffectDescription> PictureShiftEffect(const std::string& shift);

}  // namespace zor
