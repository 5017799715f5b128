/*
 * Writes one ribbon quad between a finished section and a new one, in three variants that differ
 * in where the edges come from. `section` is also a result: the caller can pass it as `previous`
 * for the next quad.
 */
#include "particles/presets/lines/line_section.h"

namespace zor {
namespace {

void WriteSections(SpriteVertex* quad, const LineSection& previous, const LineSection& section) {
  WriteQuad(quad, {previous.left, previous.right, previous.v, PackColour(previous)},
            {section.left, section.right, section.v, PackColour(section)});
}

}  // namespace

void BuildLineRibbon(SpriteVertex* quad, const LineSection& previous, float width, LineSection& section) {
  float half = 0;
  // With width 10 a straight run gives half 5, a 45 degree bend about 7.07, and a right angle is
  // capped at 5 * 4 = 20.
  if (MiterHalfWidth(section.position - previous.position, section.tangent.x, section.tangent.y, width * 0.5f, half))
    SetEdges(section, half);
  else section = previous;
  WriteSections(quad, previous, section);
}

void BuildStreakRibbonA(SpriteVertex* quad, const LineSection& previous, float width, LineSection& section) {
  // The tangent must already have unit length, since the edges scale its normal by the half width
  // alone.
  SetEdges(section, width * 0.5f);
  WriteSections(quad, previous, section);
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
  WriteSections(quad, previous, section);
}

}  // namespace zor
