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

namespace zor {

// The stage: `declarations` (the parameters read, as uniforms, and the
// outputs, which the fragment stage declares again as inputs) and GLSL
// helpers Finite(float) and Unit(float) (a value that is no number becomes 0,
// others are clamped to 0..1), then main(), which after the standard outputs
// runs `derive`.
std::shared_ptr<const std::string> DerivedVertex(std::string_view declarations, std::string_view derive);

}  // namespace zor
