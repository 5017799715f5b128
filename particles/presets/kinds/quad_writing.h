#pragma once
// What kinds that write their own quads share: the one colour they give them
// and the corners of a quad about its centre.
#include <cstdint>

#include "core/math/vector.h"
#include "particles/presets/engine/ptcl_sys_settings.h"
#include "player/render/vertex_layouts.h"

namespace zor {

// The settings' first colour; white when the list is empty.
inline uint32_t FirstColour(const PtclSysSettings& s) {
  const auto& list = s.colours.colours.value;
  return list.empty() ? 0xFFFFFFu : list.front();
}

// The transparency byte, 0..255.
inline float SettingsOpacity(const PtclSysSettings& s) { return float(s.colours.transparency.Alpha()); }

// Positions of the four vertices of the quad about c with half-axes a and b:
// c - a + b, c - a - b, c + a + b, c + a - b (the quad index pattern's order).
inline void WriteQuadCorners(SpriteVertex* quad, const Vec3& c, const Vec3& a, const Vec3& b) {
  const Vec3 corners[4] = {c - a + b, c - a - b, c + a + b, c + a - b};
  for (int j = 0; j < 4; ++j) {
    quad[j].x = corners[j].x;
    quad[j].y = corners[j].y;
    quad[j].z = corners[j].z;
  }
}

}  // namespace zor
