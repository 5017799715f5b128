/*
 * Adds the offset in 64 bits, so no stored index can overflow.
 */
#include "particles/tree/transform.h"

namespace zor {

float PtclTr_FloatPrm::OwnRandom(PtclSysParticle& p) const {
  const float* r = p.FloatAt(int64_t(index) + 6);
  return r ? *r : 1.0f;
}

}  // namespace zor
