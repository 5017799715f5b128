#pragma once
// The frame-by-frame walk through the cells of a texture atlas.
#include <cstdint>

#include "core/params/media_param.h"
#include "particles/tree/transform.h"

namespace zor {

// Moves the particle's atlas cell on, at most one cell per step, at `rate`
// cells per second (the picture node's texture speed factor): along a row,
// then to the next row. After the last cell it starts again when the loop
// parameter is 1; otherwise the particle dies.
class PtclTr_TexAtlasAnimation final : public ZOR_PtclTransform {
 public:
  PtclTr_TexAtlasAnimation(int32_t columns, int32_t rows, const float* rate, const MediaParamTB<int32_t>* loop)
      : columns(columns), rows(rows), rate(rate), loop(loop) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  int32_t columns;
  int32_t rows;
  const float* rate;
  const MediaParamTB<int32_t>* loop;
  float time = 0;
};

}  // namespace zor
