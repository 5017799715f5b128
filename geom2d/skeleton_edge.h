#pragma once
// The wavefront vertex on which both offset algorithms move their offset
// polylines, and the fan of normals that rounds a convex corner.
#include <cfloat>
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
