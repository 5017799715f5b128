#pragma once
// Ribbons of the wide-line node: the point record, the builder that turns
// one straight segment with width and opacity profiles into ribbon points,
// and the writer that turns ribbon points into triangles (two edge vertices
// per point, a centre vertex per segment, four triangles around it).
#include <cstdint>
#include <vector>

#include "core/math/types.h"
#include "player/render/vertex_layouts.h"

namespace zor {

class ZOR_StraightWidehtLine;

struct RibbonPoint {
  Vec3 position;
  Vec3 sideB{0, -1, 0};  // to one edge, for a half width of 1
  Vec3 normal{0, -1, 0};
  Vec3 sideA{0, 1, 0};  // to the other edge
  float t = 0;          // along its straight segment, 0 to 1
  int32_t kind = 1;
  float along = 0;  // distance along the ribbon
  float width = 1;  // full width
  Vec3 colour{1, 1, 1};
  float alpha = 1;
};
static_assert(sizeof(RibbonPoint) == 80);

using Ribbon = std::vector<RibbonPoint>;

// Colour factors applied to every vertex of a ribbon.
struct RibbonTint {
  float r = 1, g = 1, b = 1, a = 1;
};

class LineNodeMesh {
 public:
  // Appends the points of `segment` running along x from `length` on; `length` grows by the segment's.
  static void Build(const ZOR_StraightWidehtLine& segment, Ribbon& ribbon, float& length);
  // The points between `start` and `end` (both appended) at the knots of the profiles.
  static void BuildPoints(const ZOR_StraightWidehtLine& segment, const RibbonPoint& start, const RibbonPoint& end,
                          Ribbon& ribbon);
  // Appends the ribbon's 3R - 1 vertices and 12 (R - 1) indices (none for R < 2).
  static void BuildSegments(const Matrix& m, const RibbonTint& tint, float vStep, const Ribbon& ribbon,
                            std::vector<DoubleTexturedVertexFvf>& vertices, uint32_t& vertexCount,
                            std::vector<uint32_t>& indices);
  // The two edge vertices of one point.
  static void AddSegmentVertices(const Matrix& m, const RibbonTint& tint, DoubleTexturedVertexFvf* out,
                                 const RibbonPoint& p, float vStep);
};

// Where the lines through a1-a2 and b1-b2 cross (x and y, in double
// precision); false for lines that count as parallel.
bool IntersectLines2D(const Vec3& a1, const Vec3& a2, const Vec3& b1, const Vec3& b2, Vec3& out);

// A channel value 0..1 as a byte: clamped, then truncated (NaN gives 0).
uint32_t UnitChannelByte(float x);

}  // namespace zor
