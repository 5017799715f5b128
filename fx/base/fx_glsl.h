#pragma once
// What the shaders of the image effects share. Every effect draws the picture
// ("Background", sampled at the texture coordinate that runs 0 to 1 over the
// picture) mixed with its change by the coverage at that point, and writes the
// coverage as alpha. Drawn over what is there (technique "Main") it blends by
// that alpha; drawn full screen ("MainFX") it replaces the target, since it
// holds the whole picture composed so far, changed: whatever the target held
// before (a fresh pass, the frame drawn back, a layer) then cannot show
// through. The coverage is the mask's alpha times its luminance, sampled at
// the coordinate moved by "mask_position"; without a mask it is 1.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/effects/effect_description.h"

namespace zor {

// How a pass meets what the target holds.
enum class FxDraw { kOver, kFullScreen };

// A pass whose fragment stage is the shared part (uniforms Background, Mask,
// mask_position and Scale; Finite, Safe, Mirror, Coverage, Picture, Emit,
// PictureAndMoved, EmitMoved) followed by `body`. Drawn over, it blends by
// source alpha; full screen, it replaces. It culls nothing, reads no depth,
// and samples the picture and the mask filtered and clamped: Picture(uv)
// mirrors the picture beyond its edges itself, as does a body that reads
// Background at Mirror(uv). `vertex` is the pass's own vertex stage (a
// ParameterVertex); null takes the device's.
EffectPass FxPass(std::string_view body, FxDraw draw, std::shared_ptr<const std::string> vertex = nullptr);

// The shared parameters ("Background", "Mask", "mask_position", "Scale" of
// four floats), then `own`.
std::vector<EffectParameter> FxParameters(std::vector<EffectParameter> own);

// An effect with the shared parameters and `own` whose techniques "Main"
// (over) and "MainFX" (full screen) both draw `body`: the draw services place
// the quad or grid either way, and the coordinates run over the picture in
// both; `vertex`, when given, is the vertex stage of both.
std::shared_ptr<const EffectDescription> MainAndFxEffect(std::vector<EffectParameter> own, std::string_view body,
                                                         std::shared_ptr<const std::string> vertex = nullptr);

// An effect with the shared parameters and `own` that draws the picture read
// at `v_moved` through the coverage, in "Main" and "MainFX"; `vertex` (a
// ParameterVertex) works out `v_moved`, an `out vec2`.
std::shared_ptr<const EffectDescription> MovedPictureEffect(std::vector<EffectParameter> own,
                                                            std::shared_ptr<const std::string> vertex);

// A vertex stage for a quad or grid in world coordinates that also works out,
// once per vertex instead of once per pixel, what only the parameters decide:
// `declarations` (the parameters it reads as uniforms, its outputs) and
// `statements` (run in main, with Safe as in the fragment stage). On a
// software rasteriser this takes that arithmetic out of every pixel.
// The quad is placed by `transform`: the device's world-view-projection, or
// an effect's own matrix parameter, which `declarations` then declares.
std::shared_ptr<const std::string> ParameterVertex(std::string_view declarations, std::string_view statements,
                                                   std::string_view transform = "u_world_view_proj");

}  // namespace zor
