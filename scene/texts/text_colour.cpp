/*
 * Reads and writes a colour with its transparency in one fixed order, and turns the pair into four
 * floats.
 */
#include "scene/texts/text_colour.h"

#include "core/io/archive.h"

namespace zor {

void LoadTextColour(TQ_IOF_Archive& archive, TransparentColorParam& colour) {
  colour.colour.LoadRaw(archive);
  colour.transparency.LoadNotifying(archive);
}

void SaveTextColour(TQ_IOF_Archive& archive, const TransparentColorParam& colour) {
  colour.colour.Save(archive);
  colour.transparency.Save(archive);
}

Vec4 ColourVector(const TransparentColorParam& colour) {
  const uint32_t c = colour.colour.value;
  // Red is the low byte: 0x000080FF gives red 1, green about 0.5 and blue 0.
  return {float(c & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f, float(c >> 16 & 0xFF) / 255.0f,
          float(colour.transparency.Alpha()) / 255.0f};
}

}  // namespace zor
