/*
 * Builds indexed grids of textured vertices and spreads four corners over them. Create makes the
 * index buffer first and the vertices only if that succeeded; FillBilinear then writes positions
 * and texture coordinates, and needs Create to have run. CopyFrom shares buffers, so a later fill
 * through either grid changes what both draw.
 */
#include "player/render/quad_grid.h"

#include <algorithm>
#include <cstring>

#include "geom2d/ribbon_buffers.h"

namespace zor {

std::vector<uint16_t> GridIndices(uint32_t nx, uint32_t ny) {
  std::vector<uint16_t> out;
  // The product is taken in 64 bits so that a large grid cannot wrap to a small count and pass.
  if (nx < 2 || ny < 2 || uint64_t(nx) * ny > kMaxRibbonVertices) return out;
  out.reserve(size_t(6) * (nx - 1) * (ny - 1));
  for (uint32_t j = 0; j + 1 < ny; ++j)
    for (uint32_t k = 0; k + 1 < nx; ++k) {
      const uint32_t b = k + nx * j;
      // In a grid 3 vertices wide, cell 0 gives 0, 1, 3 and 3, 1, 4.
      for (uint32_t i : {b, b + 1, b + nx, b + nx, b + 1, b + nx + 1}) out.push_back(uint16_t(i));
    }
  return out;
}

GridIndexBuffer CreateGridIndexBuffer(uint32_t nx, uint32_t ny) {
  const std::vector<uint16_t> indices = GridIndices(nx, ny);
  GridIndexBuffer out;
  out.buffer = CreateIndexBuffer16(uint32_t(indices.size()));
  void* data = nullptr;
  if (!out.buffer || !out.buffer->Lock(0, 0, &data, 0)) return {};
  std::memcpy(data, indices.data(), indices.size() * 2);
  out.buffer->Unlock();
  out.triangleCount = uint32_t(indices.size() / 3);
  return out;
}

void QuadGrid::Create(int32_t c, int32_t r) {
  columns = std::max(c, 1);
  rows = std::max(r, 1);
  primitiveType = gfx::D3DPT_TRIANGLELIST;
  primitiveCount = 0;
  // One more vertex than cells each way: 4 x 2 cells need 5 x 3 vertices.
  const GridIndexBuffer grid = CreateGridIndexBuffer(uint32_t(columns + 1), uint32_t(rows + 1));
  if (grid.buffer) {
    vertices.CreateWorldTextured(uint32_t(columns + 1) * uint32_t(rows + 1));
  } else {
    vertices.Release();
    vertices.vertexCount = 0;
  }
  indices = grid.buffer;
  triangleCount = grid.triangleCount;
}

void QuadGrid::FillBilinear(const WorldTexturedVertex& q0, const WorldTexturedVertex& q1,
                            const WorldTexturedVertex& q2, const WorldTexturedVertex& q3) {
  WorldTexturedVertex* out = vertices.Lock<WorldTexturedVertex>();
  if (!out) return;
  const uint32_t capacity = vertices.Capacity<WorldTexturedVertex>();
  const float D = 1.0f / float(rows), I = 1.0f / float(columns);
  const float* a = &q0.x;
  const float* b = &q1.x;
  const float* c = &q2.x;
  const float* d = &q3.x;
  for (int32_t i = 0; i <= rows; ++i)
    for (int32_t j = 0; j <= columns; ++j) {
      const uint32_t at = uint32_t(i * (columns + 1) + j);
      if (at >= capacity) continue;
      float* v = &out[at].x;
      // Runs over x, y, z and both texture coordinates as five consecutive floats, so it depends
      // on that member order in WorldTexturedVertex.
      for (int k = 0; k < 5; ++k) {
        // Down both sides first, then across: with 4 rows, row 1 lies a quarter of the way from q0
        // to q2.
        const float left = a[k] + (c[k] - a[k]) * D * float(i);
        const float right = b[k] + (d[k] - b[k]) * D * float(i);
        v[k] = left + float(j) * ((right - left) * I);
      }
    }
  vertices.Unlock();
}

void QuadGrid::CopyFrom(const QuadGrid& other) {
  node.world = other.node.world;
  node.local = other.node.local;
  node.clockwiseFront = other.node.clockwiseFront;
  node.children = other.node.children;
  vertices.Release();
  vertices.buffer = other.vertices.buffer;
  vertices.vertexCount = other.vertices.vertexCount;
  primitiveType = other.primitiveType;
  primitiveCount = other.primitiveCount;
  indices = other.indices;
  triangleCount = other.triangleCount;
  columns = other.columns;
  rows = other.rows;
}

}  // namespace zor
