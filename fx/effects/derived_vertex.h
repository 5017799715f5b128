#pragma once
// Image effects whose vertex stage works out, once per vertex, what the
// parameters alone decide (ParameterVertex): on a software rasteriser this
// takes that arithmetic out of every pixel.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/effects/effect_description.h"

namespace zor {

// MainAndFxEffect(`own`, `body`) with `vertex` as the vertex stage of its passes.
std::shared_ptr<const EffectDescription> MainAndFxEffect(std::vector<EffectParameter> own, std::string_view body,
                                                         std::shared_ptr<const std::string> vertex);

// An effect with the shared parameters and `shift` (two floats) that draws
// the picture moved by `shift` (a value that is no number moves nothing)
// through the coverage, in "Main" and "MainFX"; the moved coordinate is
// worked out per vertex.
std::shared_ptr<const EffectDescription> PictureShiftEffect(const std::string& shift);

}  // namespace zor
