#pragma once
// One cross-section of a ribbon and the three ways a ribbon quad is written
// from the previous section and a new one. Every line kind writes its ribbon
// through these, straight into the locked quad buffer.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/colour/colour_math.h"
#include "core/math/types.h"
#include "core/math/vector.h"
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

// The pieces below are inline: a ribbon runs them once per quad, thousands
// of times a frame.

// Edges at `halfWidth` either side of the position, along the normal of the
// section's own tangent; the section becomes valid.
inline void SetEdges(LineSection& s, float halfWidth) {
  const Vec3 n{-s.tangent.y, s.tangent.x, 0.0f};
  s.left = s.position + n * halfWidth;
  s.right = s.position - n * halfWidth;
  s.valid = 1.0f;
}

// Half the width of a section mitered across the bend from the incoming
// segment `d` to `tangent`, so that the strip keeps `width` measured across
// the segment. False when the segment has no length (or is not a number).
inline bool MiterHalfWidth(const Vec3& d, const Vec3& tangent, float width, float& half) {
  const float length = Vec3Length(d);
  if (!(length > 0)) return false;
  const float k = (d.x / length) * -tangent.y + (d.y / length) * tangent.x;
  const float across = std::max(1.0f - k * k, 1.0f / (kMiterLimit * kMiterLimit));
  half = width * 0.5f / std::sqrt(across);
  return true;
}

// The section's colour as a vertex colour, alpha in the top byte.
inline uint32_t PackColour(const LineSection& s) {
  return uint32_t(UnitToByte(s.alpha)) << 24 | uint32_t(UnitToByte(s.red)) << 16 |
         uint32_t(UnitToByte(s.green)) << 8 | uint32_t(UnitToByte(s.blue));
}

// New left, previous left, new right, previous right, with the two sections'
// packed colours; u 1 on the left.
inline void WriteQuad(SpriteVertex* quad, const LineSection& previous, uint32_t before, const LineSection& section,
                      uint32_t now) {
  quad[0] = {section.left.x, section.left.y, section.left.z, now, 1.0f, section.v};
  quad[1] = {previous.left.x, previous.left.y, previous.left.z, before, 1.0f, previous.v};
  quad[2] = {section.right.x, section.right.y, section.right.z, now, 0.0f, section.v};
  quad[3] = {previous.right.x, previous.right.y, previous.right.z, before, 0.0f, previous.v};
}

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
