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

// Edges at `half` either side of `position`, along the normal of the
// tangent (tx, ty).
inline void Edges(const Vec3& position, float tx, float ty, float half, Vec3& left, Vec3& right) {
  const Vec3 n{-ty, tx, 0.0f};
  left = position + n * half;
  right = position - n * half;
}

// Edges at `halfWidth` either side of the position, along the normal of the
// section's own tangent; the section becomes valid.
inline void SetEdges(LineSection& s, float halfWidth) {
  Edges(s.position, s.tangent.x, s.tangent.y, halfWidth, s.left, s.right);
  s.valid = 1.0f;
}

// Half the width of a section mitered across the bend from the incoming
// segment `d` to the tangent (tx, ty), so that the strip keeps the half
// width `straight` measured across the segment. False when the segment has
// no length (or is not a number).
inline bool MiterHalfWidth(const Vec3& d, float tx, float ty, float straight, float& half) {
  const float length = Vec3Length(d);
  if (!(length > 0)) return false;
  const float k = (d.x / length) * -ty + (d.y / length) * tx;
  const float across = std::max(1.0f - k * k, 1.0f / (kMiterLimit * kMiterLimit));
  // Along a straight run the factor is exactly 1: its root and the division
  // by it would give the half width back unchanged, so both are skipped.
  half = across == 1.0f ? straight : straight / std::sqrt(across);
  return true;
}

// The section's colour as a vertex colour, alpha in the top byte.
inline uint32_t PackColour(const LineSection& s) {
  return uint32_t(UnitToByte(s.alpha)) << 24 | uint32_t(UnitToByte(s.red)) << 16 |
         uint32_t(UnitToByte(s.green)) << 8 | uint32_t(UnitToByte(s.blue));
}

// One end of a quad: its edge points, v and packed colour.
struct QuadEnd {
  const Vec3& left;
  const Vec3& right;
  float v;
  uint32_t colour;
};

// New left, previous left, new right, previous right; u 1 on the left.
inline void WriteQuad(SpriteVertex* quad, const QuadEnd& previous, const QuadEnd& now) {
  const auto lanes = [](const Vec3& p) { return VertexLanes{p.x, p.y, p.z, 0.0f}; };
  PutSpriteVertex(quad, lanes(now.left), now.colour, VertexUv{1.0f, now.v});
  PutSpriteVertex(quad + 1, lanes(previous.left), previous.colour, VertexUv{1.0f, previous.v});
  PutSpriteVertex(quad + 2, lanes(now.right), now.colour, VertexUv{0.0f, now.v});
  PutSpriteVertex(quad + 3, lanes(previous.right), previous.colour, VertexUv{0.0f, previous.v});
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
