#include "particles/presets/lines/line_section.h"

namespace zor {
namespace {

void WriteQuad(SpriteVertex* quad, const LineSection& previous, const LineSection& section) {
  WriteQuad(quad, previous, PackColour(previous), section, PackColour(section));
}

}  // namespace

void BuildLineRibbon(SpriteVertex* quad, const LineSection& previous, float width, LineSection& section) {
  float half = 0;
  if (MiterHalfWidth(section.position - previous.position, section.tangent, width, half)) SetEdges(section, half);
  else section = previous;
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
