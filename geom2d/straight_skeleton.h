#pragma once
// ZOR_StraightSkeletonOffset: widens an open polyline on both sides by a
// straight skeleton of edge events between neighbouring wavefront vertices.
// Every input point starts a column of vertices on each side; merged
// vertices continue a column's paths through `next`.
#include <vector>

#include "geom2d/offset_maker.h"
#include "geom2d/skeleton_edge.h"

namespace zor {

class ZOR_StraightSkeletonOffset : public ZOR_PointCurveOffseter {
 public:
  enum Side { kRight = 0, kLeft = 1 };

  void Compute(float halfWidth) override;
  TQ_SafePtr<ZOR_StripeMeshBuilder> CreateMeshBuilder(RibbonIndexBuffer& indices,
                                                           RibbonVertexBuffer& vertices) override;
  void GetOffsetPoints(int side, uint32_t column, float offset, std::vector<Vec3>& out) const override;

  // The wavefront of one side: the first vertices in input order, then the
  // vertices made by merging. Column i is columnStart[i] .. columnStart[i + 1].
  struct SideFront {
    std::vector<ZOR_SkeletonEdge> vertices;
    std::vector<uint32_t> columnStart;
    uint32_t initialCount = 0;
  };
  const SideFront& Front(int side) const { return side ? left_ : right_; }

  // The point the vertex `index` of a side has reached at `offset`.
  Vec3 PointOnChain(const SideFront& front, uint32_t index, float offset) const;

 private:
  void AddVertex(uint32_t i, Vec2 back, Vec2 forward);
  void ProcessEvents(SideFront& front, float halfWidth);

  SideFront left_, right_;
  // Scratch of ProcessEvents, kept to avoid reallocating every frame.
  struct HeapEntry {
    float time;
    uint32_t key;
    uint32_t vertex;
    uint32_t version;
  };
  std::vector<HeapEntry> heap_;
  std::vector<uint32_t> listPrev_, listNext_, key_, version_;
  std::vector<bool> active_;
};

}  // namespace zor
