#pragma once
// Colours of the texts: stored as a COLORREF and a transparency percent,
// handed to effects and materials as red, green, blue and alpha in 0..1.
#include "core/colour/colour_params.h"
#include "core/math/types.h"

namespace zor {

class TQ_IOF_Archive;

// u32 colour raw, u32 transparency notifying.
void LoadTextColour(TQ_IOF_Archive& archive, TransparentColorParam& colour);
void SaveTextColour(TQ_IOF_Archive& archive, const TransparentColorParam& colour);
Vec4 ColourVector(const TransparentColorParam& colour);

}  // namespace zor
