#pragma once
// Grids of quads over a picture, drawn as indexed triangle lists.
#include <cstdint>
#include <memory>
#include <vector>

#include "player/render/quad_mesh.h"

namespace zor {

// Indices of an nx x ny vertex grid: two triangles per cell, row by row.
std::vector<uint16_t> GridIndices(uint32_t nx, uint32_t ny);

struct GridIndexBuffer {
  std::shared_ptr<gfx::IndexBuffer> buffer;
  uint32_t triangleCount = 0;
};
// The grid's indices in a new buffer; empty when 16-bit indices cannot address
// the nx x ny vertices or there is no device.
GridIndexBuffer CreateGridIndexBuffer(uint32_t nx, uint32_t ny);

// Copies share their buffers.
struct QuadGrid : IndexedQuadMesh {
  int32_t columns = 0;
  int32_t rows = 0;

  // Columns and rows of at least 1; a grid whose vertices 16-bit indices cannot
  // address gets no buffers.
  void Create(int32_t columns, int32_t rows);
  // Every vertex from the corners: q0 top left, q1 top right, q2 bottom left,
  // q3 bottom right.
  void FillBilinear(const WorldTexturedVertex& q0, const WorldTexturedVertex& q1,
                    const WorldTexturedVertex& q2, const WorldTexturedVertex& q3);
  // Shares the other grid's buffers.
  void CopyFrom(const QuadGrid& other);
  // The same sharing into a grid in use: CopyFrom already lets go of what
  // this grid held.
  void AssignFrom(const QuadGrid& other) { CopyFrom(other); }
};

}  // namespace zor
