#pragma once

namespace zor {

// Fills the shape, figure and gradient registries (and the graph registry the
// stripe reads through). Call before reading a project, and before making a
// ZOR_CustomFigure or ZOR_CustomGradient, whose defaults come from the
// registries. Calling again is harmless.
bool RegisterGeom2dClasses();

}  // namespace zor
