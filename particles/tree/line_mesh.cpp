/*
 * Turns straight segments with width and opacity profiles into ribbon points, and ribbon points
 * into triangles. Build lays each segment after the last, BuildPoints adds a point wherever either
 * profile has a knot, and BuildSegments transforms, tints and indexes the result. Profile values
 * can carry random jitter, so building the same segment twice may give different widths and
 * opacities.
 */
#include "particles/tree/line_mesh.h"

#include <cmath>

#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/wide_line_segment.h"

namespace zor {
namespace {

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// A jitter draw: rand/32767 x (1 - j) + j.
float JitterDraw(float j) { return RandUnit() * (1 - j) + j; }

// A value is Base times the graph's At, times a jitter draw that runs from Spread up to 1; a
// spread of 1 therefore means no jitter.
struct Profile {
  const GraphedJitterValue* value;
  float At(float t) const { return value->graph.EvaluateFresh(t); }
  float Base() const { return value->jitter.base.result; }
  float Spread() const { return value->jitter.spread.result; }
};

// The knots after the first with t < 1, in order.
std::vector<Vec2> InnerKnots(const GraphedJitterValue& value) {
  // Point 0 and knots from t = 1 on are left out because BuildPoints adds both ends itself.
  // Without a graph the list stays empty.
  std::vector<Vec2> knots;
  const ZOR_VGraph* graph = value.graph.Graph();
  float x = 0, y = 0;
  for (uint32_t i = 1; graph && graph->GetPoint(i, x, y) && x < 1; ++i) knots.push_back({x, y});
  return knots;
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

}  // namespace

uint32_t UnitChannelByte(float x) {
  const float v = x * 255;
  // The negated test catches NaN before the cast, which is undefined for it. An x of 0.5 gives
  // 127.5 and so 127.
  return !(v > 0) ? 0 : v >= 255 ? 255 : uint32_t(v);
}

void LineNodeMesh::Build(const ZOR_StraightWidehtLine& segment, Ribbon& ribbon, float& length) {
  const float l = float(segment.length.value);
  RibbonPoint start, end;
  start.position = {length, 0, 0};
  start.along = length;
  end.position = {length + l, 0, 0};
  end.t = 1;
  end.along = length + l;
  BuildPoints(segment, start, end, ribbon);
  length += l;
}

void LineNodeMesh::BuildPoints(const ZOR_StraightWidehtLine& segment, const RibbonPoint& start,
                               const RibbonPoint& end, Ribbon& ribbon) {
  const Profile w{&segment.width}, o{&segment.transparency};
  RibbonPoint first = start;
  // The first point is not jittered; the last one has both its values jittered.
  first.width = w.Base() * w.At(0);
  first.alpha = o.Base() * o.At(0);
  ribbon.push_back(first);
  const std::vector<Vec2> wk = InnerKnots(segment.width), ok = InnerKnots(segment.transparency);
  size_t i = 0, j = 0;
  while (i < wk.size() || j < ok.size()) {
    // Merges two lists ordered by t. On a tie the width knot goes first and the opacity knot
    // follows as a second point at the same place.
    const bool widthKnot = j >= ok.size() || (i < wk.size() && wk[i].x <= ok[j].x);
    const Vec2 knot = widthKnot ? wk[i++] : ok[j++];
    RibbonPoint p = first;
    p.position = Lerp(start.position, end.position, knot.x);
    // Holds because the ribbon runs along x from 0, where x is the distance covered.
    p.along = p.position.x;
    p.t = knot.x;
    // The profile that owns the knot is taken exactly; only the other one is jittered.
    if (widthKnot) {
      p.width = w.Base() * knot.y;
      p.alpha = o.Base() * o.At(knot.x) * JitterDraw(o.Spread());
    } else {
      p.alpha = o.Base() * knot.y;
      p.width = w.Base() * w.At(knot.x) * JitterDraw(w.Spread());
    }
    ribbon.push_back(p);
  }
  RibbonPoint last = end;
  last.width = w.Base() * w.At(1) * JitterDraw(w.Spread());
  last.alpha = o.Base() * o.At(1) * JitterDraw(o.Spread());
  ribbon.push_back(last);
}

void LineNodeMesh::AddSegmentVertices(const Matrix& m, const RibbonTint& tint, DoubleTexturedVertexFvf* out,
                                      const RibbonPoint& p, float vStep) {
  const float half = p.width / 2;
  const Vec3 a = Vec3TransformCoord(p.position + p.sideA * half, m);
  const Vec3 b = Vec3TransformCoord(p.position + p.sideB * half, m);
  const uint32_t colour = Argb(UnitChannelByte(tint.a * p.alpha), UnitChannelByte(tint.r * p.colour.x),
                               UnitChannelByte(tint.g * p.colour.y), UnitChannelByte(tint.b * p.colour.z));
  const float v = p.along * vStep;
  out[0] = {{a.x, a.y, a.z, colour, 0, v, 0, v}};
  out[1] = {{b.x, b.y, b.z, colour, 1, v, 1, v}};
}

void LineNodeMesh::BuildSegments(const Matrix& m, const RibbonTint& tint, float vStep, const Ribbon& ribbon,
                                 std::vector<DoubleTexturedVertexFvf>& vertices, uint32_t& vertexCount,
                                 std::vector<uint32_t>& indices) {
  const size_t r = ribbon.size();
  if (r < 2) return;
  // Grows the buffer when needed and never shrinks it, so vertexCount, not size(), tells how much
  // is in use. This must precede taking the out pointer, since resizing may move the storage.
  if (vertices.size() < size_t(vertexCount) + 3 * r - 1) vertices.resize(size_t(vertexCount) + 3 * r - 1);
  DoubleTexturedVertexFvf* out = vertices.data() + vertexCount;
  AddSegmentVertices(m, tint, out, ribbon[0], vStep);
  out += 2;
  for (size_t k = 1; k < r; ++k) {
    const RibbonPoint& p = ribbon[k - 1];
    const RibbonPoint& q = ribbon[k];
    // The centre vertex carries the mean of both ends, so a tapering or fading segment is shaded
    // without favouring one diagonal.
    const Vec3 c = Vec3TransformCoord((p.position + q.position) * 0.5f, m);
    const uint32_t colour =
        Argb(UnitChannelByte(tint.a * (p.alpha + q.alpha) / 2), UnitChannelByte(tint.r * (p.colour.x + q.colour.x) / 2),
             UnitChannelByte(tint.g * (p.colour.y + q.colour.y) / 2),
             UnitChannelByte(tint.b * (p.colour.z + q.colour.z) / 2));
    const float v = (p.along + q.along) / 2 * vStep;
    *out++ = {{c.x, c.y, c.z, colour, 0.5f, v, 0.5f, v}};
    AddSegmentVertices(m, tint, out, q, vStep);
    out += 2;
  }
  for (uint32_t i = 0; i + 1 < r; ++i) {
    // h and h + 1 are the edges of point i, h + 2 is the centre, and h + 3 and h + 4 are the edges
    // of the next point, shared with the next segment. All four triangles wind the same way. Three
    // points give 8 vertices and 24 indices.
    const uint32_t h = vertexCount + 3 * i;
    for (uint32_t index : {h, h + 3, h + 2, h, h + 2, h + 1, h + 1, h + 2, h + 4, h + 2, h + 3, h + 4})
      indices.push_back(index);
  }
  // Raised last, because the indices above count from the old value.
  vertexCount += uint32_t(3 * r - 1);
}

bool IntersectLines2D(const Vec3& a1, const Vec3& a2, const Vec3& b1, const Vec3& b2, Vec3& out) {
  // The cross product of the two directions, 0 for parallel lines. For (0, 0)-(2, 2) and (0,
  // 2)-(2, 0), d = -8, u = 0 and v = -4, which puts the crossing at (1, 1).
  const double d = (double(a1.x) - a2.x) * (double(b1.y) - b2.y) - (double(a1.y) - a2.y) * (double(b1.x) - b2.x);
  // On this path out is left unwritten.
  if (std::fabs(d) < 1e-7) return false;
  const double u = double(a1.x) * a2.y - double(a1.y) * a2.x;
  const double v = double(b1.x) * b2.y - double(b1.y) * b2.x;
  out = {float((u * (double(b1.x) - b2.x) - v * (double(a1.x) - a2.x)) / d),
         float((u * (double(b1.y) - b2.y) - v * (double(a1.y) - a2.y)) / d), 0};
  return true;
}

}  // namespace zor
