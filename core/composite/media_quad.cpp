/*
 * Copies, stores and builds four corner points; Load and Save walk the array in the same order, so
 * the corner index fixes the stored layout.
 */
#include "core/composite/media_quad.h"

#include "core/io/archive.h"

namespace zor {

void MediaQuad::CopyFrom(const MediaQuad& other) {
  for (size_t i = 0; i < corners.size(); ++i) corners[i].value = other.corners[i].value;
}

void MediaQuad::Load(TQ_IOF_Archive& archive) {
  for (MediaParamTB<Vec3>& c : corners) c.LoadRaw(archive);
}

void MediaQuad::Save(TQ_IOF_Archive& archive) const {
  for (const MediaParamTB<Vec3>& c : corners) c.Save(archive);
}

void MediaQuad::SetCentredRect(float w, float h, float cx, float cy, float cz) {
  // With w = 4 and cx = 10, x runs from 8 to 12; a negative w or h swaps the sides.
  const float x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2;
  corners[0].value = {x0, y0, cz};
  corners[1].value = {x0, y1, cz};
  corners[2].value = {x1, y0, cz};
  corners[3].value = {x1, y1, cz};
}

}  // namespace zor
