#pragma once
// The vertex of the bump-mapped quads: a position and two coordinate sets,
// the first for the bump map, the second for the texture it bends.
#include <cstdint>

#include "platform/device/d3d_types.h"

namespace zor {

struct BumpVertex {
  static constexpr uint32_t kFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX2;
  float x, y, z;
  float u0, v0;
  float u1, v1;
};
static_assert(sizeof(BumpVertex) == 28);

}  // namespace zor
