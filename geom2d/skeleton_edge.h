#pragma once
// The wavefront vertex on which both offset algorithms move their offset
// polylines, and the fan of normals that rounds a convex corner.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "geom2d/vec_ops.h"

namespace zor {

// A line through `origin` along `direction` (unit, or zero at a line's end).
struct SkeletonRay {
  Vec2 origin;
  Vec2 direction;
  float length = FLT_MAX;
};

// The next collision of a vertex with its successor.
struct SkeletonEvent {
  float x = 0, y = 0, time = 0;
};

// A wavefront vertex. It starts moving at the offset where it was made
// (0 for the first wavefront) and is at position + velocity speed (t - t0)
// at offset t, until collapseTime, after which `next` continues its path.
struct ZOR_SkeletonEdge {
  ZOR_SkeletonEdge() = default;
  explicit ZOR_SkeletonEdge(Vec2 at) : position(at) { incoming.origin = outgoing.origin = at; }
  ZOR_SkeletonEdge(Vec2 at, Vec2 moving, Vec2 incomingDirection, Vec2 outgoingDirection)
      : position(at),
        incoming{at, incomingDirection, FLT_MAX},
        outgoing{at, outgoingDirection, FLT_MAX},
        velocity(moving) {}

  Vec2 position;
  SkeletonRay incoming;  // the edge before the vertex, directed away from it
  SkeletonRay outgoing;  // the edge after the vertex
  bool reflex = false;
  Vec2 velocity;
  float speed = 1.0f;
  float collapseTime = FLT_MAX;
  int32_t next = -1;  // index of the vertex that continues from the collapse point
  SkeletonEvent event;
};

// True when the two vertices start at the same place (within 1e-6 on each
// axis): the neighbours of one fan, which never collide.
inline bool SameStart(const ZOR_SkeletonEdge& r, const ZOR_SkeletonEdge& s) {
  return std::fabs(double(r.position.x) - s.position.x) < 1e-6 && std::fabs(double(r.position.y) - s.position.y) < 1e-6;
}

// Where the paths of r and s cross, as the multiple t of r.velocity from r's
// position; false, t untouched, when they are parallel or cross behind
// either start.
inline bool PathsCross(const ZOR_SkeletonEdge& r, const ZOR_SkeletonEdge& s, float& t) {
  const float den = r.velocity.x * s.velocity.y - r.velocity.y * s.velocity.x;
  if (den == 0) return false;
  const float dx = s.position.x - r.position.x, dy = s.position.y - r.position.y;
  const float alongR = (s.velocity.y * dx - s.velocity.x * dy) / den;
  const float alongS = (r.velocity.y * dx - r.velocity.x * dy) / den;
  if (alongR < 0 || alongS < 0) return false;
  t = alongR;
  return true;
}

// Calls emit(m) for the normals strictly between unit normals n1 and n2, in
// order, bisecting until neighbours are within about 45 degrees. The depth
// bound keeps non-finite input from recursing without end.
template <class Emit>
void FanNormals(Vec2 n1, Vec2 n2, Emit&& emit, int depth = 0) {
  if (depth >= 8 || !(Dot(n1, n2) < 0.707f)) return;
  const Vec2 m = Normalized(n1 + n2);
  FanNormals(n1, m, emit, depth + 1);
  emit(m);
  FanNormals(m, n2, emit, depth + 1);
}

// 1 / |cross(direction, velocity)|: the speed that keeps a vertex moving
// along `velocity` at unit distance per unit of offset from the line of
// `direction`. A velocity (nearly) along the line gets speed 1.
inline float MiterSpeed(Vec2 direction, Vec2 velocity) {
  const float s = std::fabs(direction.y * velocity.x - velocity.y * direction.x);
  return s > 1e-6f ? 1.0f / s : 1.0f;
}

}  // namespace zor
