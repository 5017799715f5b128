#include "particles/presets/lines/line_section.h"

#include <algorithm>
#include <cmath>

#include "core/colour/colour_math.h"
#include "core/math/vector.h"

namespace zor {
namespace {

Vec3 NormalOf(const Vec3& t) { return {-t.y, t.x, 0.0f}; }

uint32_t PackColour(const LineSection& s) {
  return uint32_t(UnitToByte(s.alpha)) << 24 | uint32_t(UnitToByte(s.red)) << 16 |
         uint32_t(UnitToByte(s.green)) << 8 | uint32_t(UnitToByte(s.blue));
}

void PutVertex(SpriteVertex& vertex, const Vec3& at, uint32_t colour, float u, float v) {
  vertex.x = at.x;
  vertex.y = at.y;
  vertex.z = at.z;
  vertex.colour = colour;
  vertex.u = u;
  vertex.v = v;
}

// New left, previous left, new right, previous right; u 1 on the left.
void WriteQuad(SpriteVertex* quad, const LineSection& previous, const LineSection& section) {
  const uint32_t now = PackColour(section), before = PackColour(previous);
  PutVertex(quad[0], section.left, now, 1.0f, section.v);
  PutVertex(quad[1], previous.left, before, 1.0f, previous.v);
  PutVertex(quad[2], section.right, now, 0.0f, section.v);
  PutVertex(quad[3], previous.right, before, 0.0f, previous.v);
}

}  // namespace

void SetEdges(LineSection& s, float halfWidth) {
  const Vec3 n = NormalOf(s.tangent);
  s.left = s.position + n * halfWidth;
  s.right = s.position - n * halfWidth;
  s.valid = 1.0f;
}

void BuildLineRibbon(SpriteVertex* quad, const LineSection& previous, float width, LineSection& section) {
  const Vec3 d = section.position - previous.position;
  const float length = Vec3Length(d);
  if (length > 0) {
    const float k = (d.x / length) * -section.tangent.y + (d.y / length) * section.tangent.x;
    const float across = std::max(1.0f - k * k, 1.0f / (kMiterLimit * kMiterLimit));
    SetEdges(section, width * 0.5f / std::sqrt(across));
  } else {
    section = previous;
  }
  WriteQuad(quad, previous, section);
}

void BuildStreakRibbonA(SpriteVertex* quad, const LineSection& previous, float width, LineSection& section) {
  SetEdges(section, width * 0.5f);
  WriteQuad(quad, previous, section);
}

void BuildStreakRibbonB(SpriteVertex* quad, const LineSection& previous, float width, LineSection& section) {
  const Vec3 d = section.position - previous.position;
  const float length = Vec3Length(d);
  if (length > 0) {
    section.tangent = d * (1.0f / length);
    SetEdges(section, width * 0.5f);
  } else {
    section = previous;
  }
  WriteQuad(quad, previous, section);
}

}  // namespace zor
