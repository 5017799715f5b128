#pragma once
// The fake lake's shapes and numbers: where the water lies on the picture and
// which band of it the mirror shows, the tint and the shore fade above the
// waterline, the size of the mirror texture and the turning bump matrix.
#include <array>
#include <cstdint>
#include <span>

#include "fx/renderers/bump_vertex.h"
#include "player/device/quad_rect.h"

namespace zor {

inline constexpr uint32_t kMaxLakeHeightValue = 99;
// Keeps 128 << detail within 32 bits; the device's largest texture bounds the size.
inline constexpr int32_t kMaxMirrorDetail = 24;

struct LakeGeometry {
  float waterline = 0;  // y of the waterline in picture pixels
  // Positions and mirror coordinates (second set) of the band's two
  // triangles; the first set is the ripple tiling, kept apart.
  BumpVertex water[6] = {};
  RectF tint;   // the water band
  RectF shore;  // the fade above the waterline
};

// The band [waterline, H] of a `width` x `height` picture whose lower `share`
// is water shows the band just above the waterline, upside down and 1:1; the
// shore fade is `shoreBlend` picture pixels for an exact waterline.
LakeGeometry LayOutLake(float width, float height, float share, uint32_t shoreBlend);

// Ripple tiling `scale` over the water (first coordinate set).
void SetRippleCoords(std::span<BumpVertex, 6> water, float scale);

// Texels along each side of the mirror texture: 128 << detail, the detail
// kept to 0..4, then halved until it fits `maxTexture`.
uint32_t MirrorTextureSize(int32_t detail, uint32_t maxTexture);

// The bump matrix (00, 01, 10, 11) after the ripple clock's `total` time.
std::array<float, 4> LakeBumpMatrix(float total);

}  // namespace zor
