/*
 * Lays out the water band and its mirror coordinates, and works out the ripple tiling, mirror
 * texture size and bump rotation. LayOutLake returns fresh vertices with the first coordinate set
 * zero, so SetRippleCoords has to follow each new layout.
 */
#include "fx/renderers/lake_geometry.h"

#include <algorithm>
#include <cmath>

#include "fx/renderers/renderer_math.h"

namespace zor {

LakeGeometry LayOutLake(float width, float height, float share, uint32_t shoreBlend) {
  LakeGeometry g;
  const float y0 = (1 - share) * height;
  g.waterline = y0;
  // v falls as y grows, which turns the image over: share 0.3 runs from 0.7 at the waterline to
  // 0.4 at the bottom. Above a share of 0.5 the lower v is negative.
  const float top = 1 - share, bottom = 1 - 2 * share;
  const float corners[6][4] = {{0, y0, 0, top},          {0, height, 0, bottom},     {width, height, 1, bottom},
                               {0, y0, 0, top},          {width, height, 1, bottom}, {width, y0, 1, top}};
  for (int i = 0; i < 6; ++i) {
    BumpVertex& v = g.water[i];
    v.x = corners[i][0];
    v.y = corners[i][1];
    v.z = 0;
    v.u1 = corners[i][2];
    v.v1 = corners[i][3];
  }
  g.tint = {0, y0, width, height - y0};
  // The share must not be 0, as it is divided by here.
  const float shore = float(TruncToInt((height - y0) / DivisorSize(height) * float(shoreBlend) / share));
  g.shore = {0, y0 - shore, float(TruncToInt(width)), shore};
  return g;
}

void SetRippleCoords(std::span<BumpVertex, 6> water, float s) {
  // Same corner order as in LayOutLake; the two tables must change together.
  const float coords[6][2] = {{0.01f, 0.01f}, {0.01f, s}, {s, s}, {0.01f, 0.01f}, {s, s}, {s, 0.01f}};
  for (int i = 0; i < 6; ++i) {
    water[i].u0 = coords[i][0];
    water[i].v0 = coords[i][1];
  }
}

uint32_t MirrorTextureSize(int32_t detail, uint32_t maxTexture) {
  // The largest shift gives 2^31, which still fits an unsigned 32-bit value.
  uint32_t size = 128u << std::clamp(detail, 0, kMaxMirrorDetail);
  while (size > maxTexture && size > 1) size /= 2;
  return size;
}

std::array<float, 4> LakeBumpMatrix(float total) {
  // A rotation of 4.5 radians per unit of time, scaled by 0.04.
  const float angle = total * 0.5f * 9;
  const float c = std::cos(angle) * 0.04f, s = std::sin(angle) * 0.04f;
  return {c, -s, s, c};
}

}  // namespace zor
