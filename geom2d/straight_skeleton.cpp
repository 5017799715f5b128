/*
 * Moves the vertices of a polyline outwards on both sides and merges neighbours where their paths
 * meet. Compute builds two fronts through AddVertex, then runs ProcessEvents on each, which
 * appends merged vertices and links the old ones to them. GetOffsetPoints later follows these
 * links to find where each first vertex has got to at a given offset. Offset plays the part of
 * time throughout, so results hold only up to the half width last passed to Compute.
 */
#include "geom2d/straight_skeleton.h"

#include <algorithm>
#include <cmath>

#include "geom2d/ribbon_builder.h"

namespace zor {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

// The collision of r with its successor s, as the offset at which it
// happens: the distance of the meeting point from the line of r's outgoing
// edge. FLT_MAX when the two never meet.
SkeletonEvent ComputeEvent(const ZOR_SkeletonEdge& r, const ZOR_SkeletonEdge& s) {
  SkeletonEvent e{0, 0, FLT_MAX};
  float t = 0;
  if (SameStart(r, s) || !PathsCross(r, s, t)) return e;
  e.x = r.position.x + t * r.velocity.x;
  e.y = r.position.y + t * r.velocity.y;
  const SkeletonRay& o = r.outgoing;
  // The direction is a unit vector, so this cross product is the perpendicular distance. For a
  // line through (0, 0) along (1, 0), a meeting at (3, 4) gives 4.
  e.time = std::fabs(o.direction.y * (e.x - o.origin.x) - o.direction.x * (e.y - o.origin.y));
  return e;
}

bool IsZero(Vec2 v) { return v.x == 0 && v.y == 0; }

// Replaces neighbours a and b by one vertex at their meeting point. It relies on a.event being
// current, and ends both paths at that event's time.
ZOR_SkeletonEdge Merge(ZOR_SkeletonEdge& a, ZOR_SkeletonEdge& b) {
  ZOR_SkeletonEdge n({a.event.x, a.event.y});
  // The edge between a and b has shrunk to nothing, so the new vertex sits between the edge before
  // a and the edge after b.
  n.incoming = a.incoming;
  n.outgoing = b.outgoing;
  n.reflex = true;
  a.collapseTime = b.collapseTime = a.event.time;
  const Vec2 u1 = n.incoming.direction, u2 = n.outgoing.direction;
  auto bisector = [&] {
    n.velocity = Normalized(u1 + u2);
    n.speed = MiterSpeed(u2, n.velocity);
  };
  if (a.reflex && b.reflex) {
    if (IsZero(u1) || IsZero(u2)) {
      n.velocity = a.velocity;
      n.speed = a.speed;
    } else {
      bisector();
    }
    return n;
  }
  if (IsZero(u1) || IsZero(u2)) {
    n.velocity = a.reflex ? a.velocity : b.velocity;
    return n;
  }
  const Vec2 o1 = n.incoming.origin;
  // True when the meeting point lies on the left front. Negating h for that side lets one test
  // recognise an inside corner on both.
  const bool flip = u1.x * (n.position.y - o1.y) - u1.y * (n.position.x - o1.x) < 0;
  float h = u2.x * u1.y - u2.y * u1.x;
  if (flip) h = -h;
  // An inside corner follows the bisector. With u1 = (-1, 0) and u2 = (0, -1) on the right side, h
  // is -1 and the speed about 1.414.
  if (h < -1e-6f) {
    bisector();
  } else if (b.reflex) {
    // Otherwise the vertex moves along the normal of one remaining edge: the outgoing one if b was
    // a mitred vertex, else the incoming one. Speed stays 1, as a unit normal already gains unit
    // distance per unit of offset.
    n.velocity = flip ? Vec2{-u2.y, u2.x} : Vec2{u2.y, -u2.x};
  } else {
    n.velocity = flip ? Vec2{u1.y, -u1.x} : Vec2{-u1.y, u1.x};
  }
  return n;
}

}  // namespace

void ZOR_StraightSkeletonOffset::AddVertex(uint32_t i, Vec2 back, Vec2 forward) {
  const Vec2 p = points_[i];
  // The sign tells which side is the inside of the corner: negative means right, positive left.
  // The inside gets one mitred vertex, the outside a fan of normals.
  const float c = forward.x * back.y - forward.y * back.x;
  auto add = [&](SideFront& front, Vec2 velocity) { front.vertices.emplace_back(p, velocity, back, forward); };
  auto addMiter = [&](SideFront& front) {
    ZOR_SkeletonEdge& v = front.vertices.emplace_back(p, Normalized(back + forward), back, forward);
    v.speed = MiterSpeed(forward, v.velocity);
    v.reflex = true;
  };
  auto addRounded = [&](SideFront& front, Vec2 n1, Vec2 n2) {
    add(front, n1);
    FanNormals(n1, n2, [&](Vec2 m) { add(front, m); });
    add(front, n2);
  };
  if (c < -1e-6f) {
    addMiter(right_);
    addRounded(left_, {back.y, -back.x}, {-forward.y, forward.x});
  } else if (c > 1e-6f) {
    addMiter(left_);
    // For back = (-1, 0) and forward = (0, 1), c is 1. The left side gets one vertex with speed
    // 1.414, the right three, moving along (0, -1), (0.707, -0.707) and (1, 0).
    addRounded(right_, {-back.y, back.x}, {forward.y, -forward.x});
  } else if (IsZero(back)) {
    add(left_, {-forward.y, forward.x});
    add(right_, {forward.y, -forward.x});
  } else {
    add(left_, {back.y, -back.x});
    add(right_, {-back.y, back.x});
  }
  // Closes the column on both sides. Columns of 1, 3 and 1 vertices give starts 0, 1, 4, 5.
  left_.columnStart.push_back(static_cast<uint32_t>(left_.vertices.size()));
  right_.columnStart.push_back(static_cast<uint32_t>(right_.vertices.size()));
}

void ZOR_StraightSkeletonOffset::Compute(float halfWidth) {
  for (SideFront* front : {&left_, &right_}) {
    front->vertices.clear();
    // The leading 0 is the start of column 0; each AddVertex appends one end.
    front->columnStart.assign(1, 0);
    front->initialCount = 0;
  }
  const uint32_t n = static_cast<uint32_t>(points_.size());
  if (n < 2) return;
  for (SideFront* front : {&left_, &right_}) front->vertices.reserve(size_t(n) * 4);
  auto unitTowards = [&](uint32_t from, uint32_t to) { return Normalized(points_[to] - points_[from]); };
  for (uint32_t i = 0; i < n; ++i) {
    // The first point has no edge before it and the last none after it; a zero direction marks
    // that.
    const Vec2 back = i > 0 ? unitTowards(i, i - 1) : Vec2{};
    const Vec2 forward = i + 1 < n ? unitTowards(i, i + 1) : Vec2{};
    AddVertex(i, back, forward);
  }
  for (SideFront* front : {&left_, &right_}) {
    // Taken before merging appends vertices, so columns cover first vertices only.
    front->initialCount = static_cast<uint32_t>(front->vertices.size());
    ProcessEvents(*front, halfWidth);
  }
}

// Edge events between neighbours, earliest first (the earlier pair in the
// wavefront wins ties), until the next one lies at or beyond halfWidth, at
// most one merge per first vertex. A heap of cached events replaces the scan
// of every pair per merge; a vertex's event depends only on it and its
// successor, so only the merged vertex and its predecessor need new ones.
void ZOR_StraightSkeletonOffset::ProcessEvents(SideFront& front, float halfWidth) {
  std::vector<ZOR_SkeletonEdge>& v = front.vertices;
  const uint32_t count = front.initialCount;
  if (count < 2) return;
  // Each merge adds one vertex and there are at most count merges, so twice the count holds every
  // index.
  const size_t capacity = size_t(count) * 2;
  v.reserve(capacity);
  listPrev_.assign(capacity, kNone);
  listNext_.assign(capacity, kNone);
  key_.assign(capacity, 0);
  version_.assign(capacity, 0);
  active_.assign(capacity, false);
  for (uint32_t i = 0; i < count; ++i) {
    listPrev_[i] = i > 0 ? i - 1 : kNone;
    listNext_[i] = i + 1 < count ? i + 1 : kNone;
    key_[i] = i;
    active_[i] = true;
  }
  auto later = [](const HeapEntry& a, const HeapEntry& b) {
    // The standard heap keeps its largest element on top, so the comparison is reversed to bring
    // up the earliest event.
    return a.time != b.time ? a.time > b.time : a.key > b.key;
  };
  heap_.clear();
  auto schedule = [&](uint32_t r) {
    // Raising the version first outdates any entry still in the heap for r, even if no new event
    // follows.
    ++version_[r];
    const uint32_t s = listNext_[r];
    if (s == kNone) return;
    v[r].event = ComputeEvent(v[r], v[s]);
    const float t = v[r].event.time;
    if (t > 0 && t < halfWidth && t != FLT_MAX) {
      heap_.push_back({t, key_[r], r, version_[r]});
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
  };
  for (uint32_t i = 0; i + 1 < count; ++i) schedule(i);

  for (uint32_t merges = 0; merges < count && !heap_.empty();) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    const HeapEntry e = heap_.back();
    heap_.pop_back();
    // Outdated entries are dropped here rather than searched for, and do not count as merges.
    if (!active_[e.vertex] || version_[e.vertex] != e.version) continue;
    const uint32_t r = e.vertex, s = listNext_[r];
    const uint32_t n = static_cast<uint32_t>(v.size());
    v.push_back(Merge(v[r], v[s]));
    v[r].next = v[s].next = static_cast<int32_t>(n);
    ++merges;
    // n takes r's place in the wavefront and s leaves it.
    active_[r] = active_[s] = false;
    active_[n] = true;
    // Inheriting the key keeps ties resolved by wavefront order, although n has a higher index.
    key_[n] = key_[r];
    listPrev_[n] = listPrev_[r];
    listNext_[n] = listNext_[s];
    if (listPrev_[n] != kNone) listNext_[listPrev_[n]] = n;
    if (listNext_[n] != kNone) listPrev_[listNext_[n]] = n;
    schedule(n);
    if (listPrev_[n] != kNone) schedule(listPrev_[n]);
  }
}

Vec3 ZOR_StraightSkeletonOffset::PointOnChain(const SideFront& front, uint32_t index, float offset) const {
  const ZOR_SkeletonEdge* v = &front.vertices[index];
  float start = 0;
  // Chains only lead to newer vertices, so the walk ends.
  while (offset > v->collapseTime && v->next >= 0) {
    start = v->collapseTime;
    v = &front.vertices[v->next];
  }
  // If a vertex collapses at 3 and the offset is 5, the walk moves to its successor, which then
  // travels 2 times its own speed from the meeting point.
  const float travel = (offset - start) * v->speed;
  return {v->position.x + v->velocity.x * travel, v->position.y + v->velocity.y * travel, 0.0f};
}

void ZOR_StraightSkeletonOffset::GetOffsetPoints(int side, uint32_t column, float offset,
                                                 std::vector<Vec3>& out) const {
  const SideFront& front = Front(side);
  // Also covers fronts left empty by fewer than two points. For a valid column the number of
  // points is the same at every offset, as merged paths yield repeated points.
  if (column + 1 >= front.columnStart.size()) return;
  for (uint32_t i = front.columnStart[column]; i < front.columnStart[column + 1]; ++i)
    out.push_back(PointOnChain(front, i, offset));
}

TQ_SafePtr<ZOR_StripeMeshBuilder> ZOR_StraightSkeletonOffset::CreateMeshBuilder(RibbonIndexBuffer& indices,
                                                                                     RibbonVertexBuffer& vertices) {
  return TQ_SafePtr<ZOR_StripeMeshBuilder>(new ZOR_PointStripeMeshBuilder(*this, indices, vertices));
}

}  // namespace zor
