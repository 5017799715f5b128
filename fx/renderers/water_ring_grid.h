#pragma once
// A square-celled height field struck by drops: it spreads rings and settles.
// Every frame its vertices get normals from the heights and texture
// coordinates bent by refraction through the surface onto a bowl-shaped floor.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/math/types.h"
#include "platform/device/d3d_types.h"
#include "platform/device/resource.h"

namespace zor {

struct WaterVertex {
  static constexpr uint32_t kFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;
  float x, y, z;
  float nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(WaterVertex) == 36);

struct RippleCell {
  float height = 0, velocity = 0;
};

// The refracted ray R = m (k N + V) of a view ray meeting the surface at
// cos = i / 256, and the surface's alpha there.
struct RefractionEntry {
  float k = 0, m = 0;
  uint32_t colour = 0;
};

// The program's one table, filled (again, with the same values) and returned.
const RefractionEntry* FillRefractionTable();

// Columns and rows of the grid over a picture of ratio height / width:
// even, each within [4, 16384], their product at most 65536.
struct RippleSize {
  uint32_t columns = 4, rows = 4;
};
RippleSize RippleGridSize(float pictureRatio, uint32_t gridDensity, uint32_t gridStretch);

// The 2n indices of one triangle strip spiralling inward ring by ring over a
// grid of n = columns x rows vertices; indices past the vertices become 0.
void WriteSpiralStrip(std::span<uint16_t> out, uint32_t columns, uint32_t rows);

class WaterRippleGrid {
 public:
  static constexpr uint32_t kMaxVertices = 65536;

  // Sizes the field to the picture (flat, then one drop) and makes its buffers.
  void Size(float pictureRatio, uint32_t gridDensity, uint32_t gridStretch);
  // The index strip and the vertex buffer, each made when missing; false on failure.
  bool CreateIndexBuffer();
  void ReleaseBuffers();
  // Strikes a random inner cell; a grid without inner cells takes no drop.
  void Drop();
  // One sub-step of the surface.
  void SubStep();
  // Four sub-steps, then the vertices rebuilt into the vertex buffer; false
  // when the buffer cannot be locked.
  bool Step(const Vec3& eye);
  // The vertices as seen from `eye` (vertexCount of them).
  void BuildVertices(WaterVertex* out, const Vec3& eye) const;

  RippleCell& At(uint32_t column, uint32_t row) { return cells[size_t(row) * columns + column]; }

  float extentX = 0, extentZ = 0;
  float invExtentX = 1.0f, invExtentZ = 1.0f;
  float meanHeight = 0;
  uint32_t indexCount = 0, vertexCount = 0;
  std::vector<RippleCell> cells;
  const RefractionEntry* refractionTable = nullptr;
  uint32_t columns = 4, rows = 4, cellCount = 16;
  std::shared_ptr<gfx::IndexBuffer> indexBuffer;
  std::shared_ptr<gfx::VertexBuffer> vertexBuffer;
  float gain = 1.0f;
  float dropImpulse = 0.5f;
  float damping = 0.99f;
  float refraction = 0.2f;
};

}  // namespace zor
