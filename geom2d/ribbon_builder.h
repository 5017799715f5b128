#pragma once
// ZOR_PointStripeMeshBuilder: writes the ribbon of a straight-skeleton
// offset as a triangle list: the centre line (tu 0.5), then the right side
// (tu 0) and the left side (tu 1), each column's offset vertices fanned
// around its centre vertex.
#include "geom2d/offset_maker.h"

namespace zor {

class ZOR_StraightSkeletonOffset;

class ZOR_PointStripeMeshBuilder : public ZOR_StripeMeshBuilder {
 public:
  ZOR_PointStripeMeshBuilder(const ZOR_StraightSkeletonOffset& offsetter, RibbonIndexBuffer& indices,
                             RibbonVertexBuffer& vertices)
      : offsetter_(offsetter), indices_(indices), vertices_(vertices) {}

  // The whole ribbon or nothing: a ribbon that would take the vertex count
  // past what 16-bit indices address is refused, and so is one whose
  // buffers cannot be locked or grown. Buffers grow with 1024 elements of
  // headroom so that a trail growing by a few points reallocates rarely.
  bool Build(uint32_t& triangleCount, uint32_t& vertexCount, const RibbonAttributes& attributes) override;

 private:
  const ZOR_StraightSkeletonOffset& offsetter_;
  RibbonIndexBuffer& indices_;
  RibbonVertexBuffer& vertices_;
};

}  // namespace zor
