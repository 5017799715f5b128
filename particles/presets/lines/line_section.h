#pragma once
// One cross-section of a ribbon and the three ways a ribbon quad is written
// from the previous section and a new one. Every line kind writes its ribbon
// through these, straight into the locked quad buffer.
#include "core/math/types.h"
#include "player/render/vertex_layouts.h"

namespace zor {

struct LineSection {
  Vec3 position;
  Vec3 tangent;
  Vec3 left;
  Vec3 right;
  float red = 0, green = 0, blue = 0, alpha = 0;  // 0..1
  float v = 0;                                    // texture coordinate along the ribbon
  float valid = 0;                                // 1 once the edges came from a direction
};

// A sharper bend than this widens the ribbon no further: at a hairpin the
// miter of a constant-width strip runs off to infinity.
inline constexpr float kMiterLimit = 4.0f;

// Edges at `halfWidth` either side of the position, along the normal of the
// section's own tangent; the section becomes valid.
void SetEdges(LineSection& section, float halfWidth);

// Edges mitered across the bend from `previous` (the strip keeps its width
// measured across the incoming segment); a new section on the previous one
// copies it whole.
void BuildLineRibbon(SpriteVertex* quad, const LineSection& previous, float width, LineSection& section);
// Edges from the section's own tangent, no distance test.
void BuildStreakRibbonA(SpriteVertex* quad, const LineSection& previous, float width, LineSection& section);
// The tangent becomes the direction from the previous section, without a
// miter; a new section on the previous one copies it whole.
void BuildStreakRibbonB(SpriteVertex* quad, const LineSection& previous, float width, LineSection& section);

}  // namespace zor
