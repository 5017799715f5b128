/*
 * Advances a particle's normalised life; Apply returns false when the particle has to die.
 */
#include "particles/tree/life_transforms.h"

namespace zor {

bool PtclTr_MaxAge::Apply(float dt, PtclSysParticle& particle) {
  // Written as a negation so that a NaN lifetime ends here too.
  if (!(lifetime > 0)) return false;
  particle.life += dt / lifetime;
  if (particle.life < 1) return true;
  particle.life = 1;
  return false;
}

bool PtclTr_PhoenixLife::Apply(float dt, PtclSysParticle& particle) {
  if (!(lifetime > 0)) return true;
  particle.life += dt / lifetime;
  // Subtracting keeps the overshoot: 0.9 plus 0.3 wraps to 0.2.
  if (particle.life >= 1) particle.life -= 1;
  return true;
}

bool PtclTr_InheritAge::Apply(float, PtclSysParticle& particle) {
  if (const PtclSysParticle* parent = particle.Parent()) particle.life = parent->life;
  return true;
}

}  // namespace zor
