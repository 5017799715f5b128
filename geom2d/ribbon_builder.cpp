/*
 * Appends one ribbon to a shared pair of vertex and index buffers. Build first counts what the
 * ribbon needs and checks the limits, then locks and grows both buffers, and only then writes,
 * advancing the caller's counts as it goes. A refusal therefore leaves both counts as they were.
 * Vertices go in as all centres, then the right side, then the left, and the index arithmetic
 * relies on that order.
 */
#include "geom2d/ribbon_builder.h"

#include "geom2d/straight_skeleton.h"

namespace zor {
namespace {

// Locks `buffer` and makes room for `needed` elements, keeping the first
// `used`. Null (and the buffer unlocked) when either step fails.
template <class T>
T* LockWithRoom(LockableBuffer<T>& buffer, uint64_t used, uint64_t needed, uint32_t headroom) {
  T* data = buffer.Lock();
  if (!data) return nullptr;
  if (needed <= buffer.Capacity()) return data;
  // The cast is lossless only because Build has already bounded the counts with the headroom
  // included.
  if (T* grown = buffer.ReplaceLocked(static_cast<uint32_t>(needed + headroom), static_cast<uint32_t>(used)))
    return grown;
  // A failed replacement leaves the old buffer locked, so it has to be released here.
  buffer.Unlock();
  return nullptr;
}

}  // namespace

bool ZOR_PointStripeMeshBuilder::Build(uint32_t& triangleCount, uint32_t& vertexCount,
                                       const RibbonAttributes& attributes) {
  const uint32_t n = static_cast<uint32_t>(offsetter_.Points().size());
  if (n < 2) return false;
  using Front = ZOR_StraightSkeletonOffset::SideFront;
  // The position in this array is also the side's tu: 0 for right, 1 for left.
  const Front* fronts[2] = {&offsetter_.Front(ZOR_StraightSkeletonOffset::kRight),
                            &offsetter_.Front(ZOR_StraightSkeletonOffset::kLeft)};
  if (fronts[0]->columnStart.size() != size_t(n) + 1 || fronts[1]->columnStart.size() != size_t(n) + 1)
    return false;  // not computed for these points

  // Every column's vertices fan around its centre: (size - 1) triangles, one
  // joining the previous column and one closing the quad to the next.
  uint64_t newVertices = n, newTriangles = 0;
  for (const Front* f : fronts) {
    newVertices += f->initialCount;
    // With n = 2 and one vertex per column, initialCount is 2, so a side takes 2 - 2 + 2 = 2
    // triangles and the whole ribbon 4, on 2 + 2 + 2 = 6 vertices.
    newTriangles += uint64_t(f->initialCount) - n + 2 * (uint64_t(n) - 1);
  }
  const uint64_t vertexEnd = uint64_t(vertexCount) + newVertices;
  const uint64_t triangleEnd = uint64_t(triangleCount) + newTriangles;
  if (vertexEnd > kMaxRibbonVertices || 3 * triangleEnd > UINT32_MAX - 3 * 1024) return false;

  RibbonVertex* vertexData = LockWithRoom(vertices_, vertexCount, vertexEnd, 1024);
  if (!vertexData) return false;
  uint16_t* indexData = LockWithRoom(indices_, 3 * uint64_t(triangleCount), 3 * triangleEnd, 3 * 1024);
  if (!indexData) {
    // Nothing has been written or counted yet; the vertex buffer may have grown, but it keeps its
    // first vertexCount elements.
    vertices_.Unlock();
    return false;
  }

  // Indices count from the start of the buffer, not of the ribbon, so centre k is vertexBase + k
  // even when other ribbons come before it.
  const uint32_t vertexBase = vertexCount;
  auto addVertex = [&](const Vec3& p, uint32_t colour, float tu) {
    vertexData[vertexCount++] = RibbonVertex{p.x, p.y, p.z, colour, tu, 0, tu, 0};
  };
  auto addTriangle = [&](uint32_t i0, uint32_t i1, uint32_t i2) {
    uint16_t* t = indexData + 3 * size_t(triangleCount++);
    t[0] = static_cast<uint16_t>(i0);
    t[1] = static_cast<uint16_t>(i1);
    t[2] = static_cast<uint16_t>(i2);
  };
  float width = 0;
  uint32_t colour = 0;
  const std::vector<Vec2>& points = offsetter_.Points();
  for (uint32_t i = 0; i < n; ++i) {
    // The callback runs three times per point, here and once for each side, so it must give the
    // same answer each time. The width is not used in this pass.
    attributes(i, width, colour);
    addVertex({points[i].x, points[i].y, 0.0f}, colour, 0.5f);
  }
  for (int side = 0; side < 2; ++side) {
    const Front& f = *fronts[side];
    for (uint32_t k = 0; k < n; ++k) {
      attributes(k, width, colour);
      const uint32_t centre = vertexBase + k;
      for (uint32_t i = f.columnStart[k]; i < f.columnStart[k + 1]; ++i) {
        addVertex(offsetter_.PointOnChain(f, i, width), colour, static_cast<float>(side));
        // The first vertex of a later column pairs with the last one of the column before. Column
        // 0 has no such neighbour: vertexCount - 2 would be a centre or a vertex of the other
        // side.
        if (i > f.columnStart[k] || k > 0) addTriangle(centre, vertexCount - 2, vertexCount - 1);
      }
      // Takes the last vertex written as this column's own, so each column must hold at least one.
      if (k + 1 < n) addTriangle(centre, centre + 1, vertexCount - 1);
    }
  }
  indices_.Unlock();
  vertices_.Unlock();
  return true;
}

}  // namespace zor
