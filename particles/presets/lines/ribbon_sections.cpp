/*
 * Keeps ribbon sections in columns and works out the miter of each against its predecessor.
 * MiterOnPrevious takes four rows at a time and finishes the rest singly. It overwrites `along`
 * with v, so it may run only once after the sections are placed.
 */
#include "particles/presets/lines/ribbon_sections.h"

#include "core/math/vector.h"
#include "particles/presets/lines/float_lanes.h"
#include "particles/presets/lines/line_section.h"
#include "particles/presets/lines/line_settings.h"

namespace zor {

void RibbonSections::Reserve(size_t count) {
  // The columns grow together, so the size of `x` stands for all. They can be longer than the
  // current ribbon, hence the separate `count`.
  if (x.size() >= count) return;
  for (std::vector<float>* column : {&x, &y, &z, &tx, &ty, &tz, &along, &half}) column->resize(count);
  shapes.resize(count);
  apart.resize(count);
}

void MiterOnPrevious(RibbonSections& s, size_t count, float repeat) {
  const float limit = 1.0f / (kMiterLimit * kMiterLimit);
  size_t i = 1;
  // Row 0 has no predecessor. With a count of 10, rows 1 to 4 and 5 to 8 go in lanes and row 9 is
  // left to the loop below.
  for (; i + 4 <= count; i += 4) {
    const FloatLanes dx = LoadLanes(&s.x[i]) - LoadLanes(&s.x[i - 1]);
    const FloatLanes dy = LoadLanes(&s.y[i]) - LoadLanes(&s.y[i - 1]);
    const FloatLanes dz = LoadLanes(&s.z[i]) - LoadLanes(&s.z[i - 1]);
    const FloatLanes length = SqrtLanes(dx * dx + dy * dy + dz * dz);
    const FloatLanes tx = LoadLanes(&s.tx[i]), ty = LoadLanes(&s.ty[i]);
    // k is the sine between step and tangent, so `bend` is the squared cosine. Step (1, 0) and
    // tangent (0.6, 0.8) give k = -0.8 and bend 0.36; a width of 12 becomes 6 / 0.6 = 10, if the
    // limit is below 0.36. Coinciding sections divide 0 by 0: `half` becomes NaN and `apart` 0.
    const FloatLanes k = (dx / length) * -ty + (dy / length) * tx;
    const FloatLanes bend = 1.0f - k * k;
    // std::max keeps its first argument unless it is less than the second:
    // a NaN stays.
    const FloatLanes across = bend < limit ? FloatLanes{} + limit : bend;
    FloatLanes pairs[2];
    std::memcpy(pairs, &s.shapes[i], sizeof pairs);
    // The widths: lanes 0 and 2 of each pair of shapes.
    const FloatLanes straight = FloatLanes(_mm_shuffle_ps(pairs[0], pairs[1], _MM_SHUFFLE(2, 0, 2, 0))) * 0.5f;
    StoreLanes(&s.half[i], across == 1.0f ? straight : straight / SqrtLanes(across));
    StoreLanes(&s.apart[i], length > 0.0f);
    StoreLanes(&s.along[i], repeat > 0 ? LoadLanes(&s.along[i]) / repeat : FloatLanes{});
  }
  for (; i < count; ++i) {
    const Vec3 d{s.x[i] - s.x[i - 1], s.y[i] - s.y[i - 1], s.z[i] - s.z[i - 1]};
    s.apart[i] = MiterHalfWidth(d, s.tx[i], s.ty[i], s.shapes[i].width * 0.5f, s.half[i]) ? -1 : 0;
    s.along[i] = LineSettings::RepeatV(s.along[i], repeat);
  }
}

}  // namespace zor
