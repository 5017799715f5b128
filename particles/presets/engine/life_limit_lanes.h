#pragma once
// The life limits of four neighbouring particles as the lanes of a register.
#if defined(__SSE2__)
#include <xmmintrin.h>

#include "particles/presets/engine/ctrl_particle.h"

namespace zor {

// What `run` gives for p0 to p3 asked in turn. Neighbours mostly share their
// life routine, and then the run is asked once: asking it four times makes
// each ask wait on the one before, through its cache.
inline __m128 LifeLimitLanes(LifeLimitRun& run, const CtrlParticle& p0, const CtrlParticle& p1, const CtrlParticle& p2,
                             const CtrlParticle& p3) {
  const IPR_ConstantAge* const life = p0.lifeRoutine.Get();
  if (p1.lifeRoutine.Get() == life && p2.lifeRoutine.Get() == life && p3.lifeRoutine.Get() == life)
    return _mm_set1_ps(run.Of(p0));
  const float l0 = run.Of(p0), l1 = run.Of(p1), l2 = run.Of(p2);
  return _mm_setr_ps(l0, l1, l2, run.Of(p3));
}

}  // namespace zor
#endif
