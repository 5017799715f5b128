#pragma once
// The colour of a particle from its system's colour list.
#include "core/colour/colour_params.h"
#include "particles/presets/engine/ctrl_particle.h"

namespace zor {

// Mode 0 the first colour; mode 1 the first blended towards the second;
// other modes a pick from the list. The position along the list is the
// particle's life fraction (position source 0) or its own phase, drawn at
// birth. A list too short for its mode counts missing colours as white.
class IPR_Color final : public InnerParticleRoutine {
 public:
  // `colours` belongs to the owning system and outlives its particles.
  IPR_Color(const ColorListParams* colours, float phase) : colours(colours), phase(phase) {}
  bool Apply(float dt, CtrlParticle& particle) override;
  // Applies routines[i] to particles[i] for i < n, to the same bits as
  // Apply: four at a time where four share a blended list, so a list step
  // colours its particles in a packed pass rather than one call each.
  static void ApplyAll(IPR_Color* const* routines, CtrlParticle* const* particles, size_t n);

  const ColorListParams* colours;
  float phase;
};

}  // namespace zor
