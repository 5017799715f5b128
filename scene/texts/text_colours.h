#pragma once
// Small helpers the text kinds share: colour bytes as floats and the stored
// form of a colour with its transparency.
#include <cstdint>

#include "core/colour/colour_params.h"
#include "core/io/archive.h"

namespace zor::texts {

inline constexpr float kNoShift[2] = {0.0f, 0.0f};

// Bytes of a COLORREF (red in the low byte) over 255.
inline float Red(uint32_t colorref) { return float(colorref & 0xFF) / 255.0f; }
inline float Green(uint32_t colorref) { return float(colorref >> 8 & 0xFF) / 255.0f; }
inline float Blue(uint32_t colorref) { return float(colorref >> 16 & 0xFF) / 255.0f; }

// The colour DWORD, then the percent (told, so the alpha follows).
inline void LoadColour(TQ_IOF_Archive& archive, TransparentColorParam& colour) {
  colour.colour.LoadRaw(archive);
  colour.transparency.LoadNotifying(archive);
}
inline void SaveColour(TQ_IOF_Archive& archive, const TransparentColorParam& colour) {
  colour.colour.Save(archive);
  colour.transparency.Save(archive);
}

}  // namespace zor::texts
