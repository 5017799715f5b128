#pragma once
// The vertex layouts of quads and meshes; colours are ARGB words.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geom2d/ribbon_buffers.h"
#include "platform/device/d3d_types.h"

namespace zor {

struct WorldColoredVertex {
  static constexpr uint32_t kFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_DIFFUSE;
  float x, y, z;
  uint32_t colour;
};
struct ScreenColoredVertex {
  static constexpr uint32_t kFvf = gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE;
  float x, y, z, rhw;
  uint32_t colour;
};
struct ScreenTexturedVertex {
  static constexpr uint32_t kFvf = gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
struct WorldTexturedVertex {
  static constexpr uint32_t kFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1;
  float x, y, z, u, v;
};
struct SpriteVertex {
  static constexpr uint32_t kFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// A sprite vertex is written in two stores, its point and colour together,
// then u and v: field by field it would take six. The point is x, y, z in the
// first three lanes; its fourth lane is not read.
using VertexLanes = float __attribute__((vector_size(16)));
using VertexUv = float __attribute__((vector_size(8)));
inline void PutSpriteVertex(SpriteVertex* vertex, VertexLanes point, uint32_t colour, VertexUv uv) {
  static_assert(offsetof(SpriteVertex, colour) == 12 && offsetof(SpriteVertex, u) == 16 && sizeof(SpriteVertex) == 24);
  point[3] = std::bit_cast<float>(colour);
  std::memcpy(vertex, &point, sizeof point);
  std::memcpy(&vertex->u, &uv, sizeof uv);
}

// A mesh vertex with its normal (the device-mesh layout of platform/media).
struct LitTexturedVertex {
  static constexpr uint32_t kFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL | gfx::D3DFVF_TEX1;
  float x, y, z, nx, ny, nz, u, v;
};
// Double textured: the ribbon vertex, FVF XYZ | DIFFUSE | TEX2.
using DoubleTexturedVertex = RibbonVertex;
inline constexpr uint32_t kDoubleTexturedFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX2;
// The double-textured layout where a layout type with its FVF is wanted.
struct DoubleTexturedVertexFvf : DoubleTexturedVertex {
  static constexpr uint32_t kFvf = kDoubleTexturedFvf;
};

static_assert(sizeof(WorldColoredVertex) == 16);
static_assert(sizeof(ScreenColoredVertex) == 20);
static_assert(sizeof(ScreenTexturedVertex) == 28);
static_assert(sizeof(WorldTexturedVertex) == 20);
static_assert(sizeof(SpriteVertex) == 24);
static_assert(sizeof(LitTexturedVertex) == 32);

}  // namespace zor
