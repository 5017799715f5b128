#include "particles/tree/atlas_transform.h"

namespace zor {

bool PtclTr_TexAtlasAnimation::Apply(float dt, PtclSysParticle& particle) {
  if (!(*rate > 0)) return true;  // a still atlas: no cell lasts a finite time
  const float cellTime = 1 / *rate;
  time += dt;
  if (time <= cellTime) return true;
  time -= cellTime;
  float& column = particle.atlasCell[0];
  float& row = particle.atlasCell[2];
  column += 1;
  if (column < float(columns)) return true;
  column = 0;
  row += 1;
  if (row < float(rows)) return true;
  row = 0;
  return loop->value == 1;
}

}  // namespace zor
