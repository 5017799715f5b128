#pragma once
// Where each element of a flexible vertex format sits in a vertex.
#include <array>
#include <cstdint>

namespace zor::gfx {

struct FvfLayout {
  static constexpr int kNone = -1;
  bool pretransformed = false;  // XYZRHW: x, y in pixels, z, 1/w
  int position = kNone;         // byte offsets; kNone when absent
  int normal = kNone;
  int diffuse = kNone;
  int specular = kNone;
  int tex_count = 0;
  std::array<int, 8> tex{};       // offset of each coordinate set
  std::array<int, 8> tex_size{};  // floats in each set
  uint32_t stride = 0;
};

// The layout of a format with XYZ or XYZRHW positions; stride 0 for formats
// this device cannot draw.
FvfLayout LayoutOfFvf(uint32_t fvf);

}  // namespace zor::gfx
