#include "particles/tree/band_mesh.h"

#include "geom2d/ribbon_builder.h"
#include "geom2d/straight_skeleton.h"
#include "particles/tree/render_buffer.h"

namespace zor {

BandWriter::BandWriter(PtclSysRenderBuffer& buffer, BandScratch& scratch) : buffer_(buffer), scratch_(scratch) {
  buffer_.WriteQuads(0);
}

bool BandWriter::Append(const ZOR_StraightSkeletonOffset& offsetter, const RibbonAttributes& style) {
  // Each band is built on its own from vertex 0, so only one band must fit
  // 16-bit indices; its indices are then moved past the bands before it.
  // The offsetter's own builder, made here rather than on the heap.
  ZOR_PointStripeMeshBuilder builder(offsetter, scratch_.indices_, scratch_.vertices_);
  uint32_t triangles = 0, vertices = 0;
  if (!builder.Build(triangles, vertices, style) || triangles == 0) return false;
  const uint32_t base = buffer_.meshVertexCount;
  buffer_.quadVertices.resize(size_t(base) + vertices);
  for (uint32_t i = 0; i < vertices; ++i) static_cast<RibbonVertex&>(buffer_.quadVertices[base + i]) = scratch_.vertices_.items[i];
  buffer_.meshVertexCount = base + vertices;
  for (size_t i = 0; i < size_t(triangles) * 3; ++i) buffer_.meshIndices.push_back(base + scratch_.indices_.items[i]);
  return true;
}

uint32_t BandWriter::VertexCount() const { return buffer_.meshVertexCount; }

uint32_t BandWriter::TriangleCount() const { return uint32_t(buffer_.meshIndices.size() / 3); }

}  // namespace zor
