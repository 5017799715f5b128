#pragma once
// Transforms that age a particle: its normalised life and its death.
#include "particles/tree/transform.h"

namespace zor {

// Life runs from 0 to 1 over the lifetime; the particle dies at 1. A lifetime
// of 0 or less (a spread of 100 % or more) ends it at once.
class PtclTr_MaxAge final : public ZOR_PtclTransform {
 public:
  explicit PtclTr_MaxAge(float lifetime) : lifetime(lifetime) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  float lifetime;
};

// Life runs from 0 to 1 over the lifetime and starts again (one wrap per
// step); the particle never dies of it. A lifetime of 0 or less keeps life at 0.
class PtclTr_PhoenixLife final : public ZOR_PtclTransform {
 public:
  explicit PtclTr_PhoenixLife(float lifetime) : lifetime(lifetime) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  float lifetime;
};

// The particle dies once it has lived `limit` seconds.
class PtclTr_DieOnTimer final : public ZOR_PtclTransform {
 public:
  explicit PtclTr_DieOnTimer(float limit) : limit(limit) {}
  bool Apply(float dt, PtclSysParticle& particle) override { return particle.age < limit; }

  float limit;
};

// Life follows the parent's.
class PtclTr_InheritAge final : public ZOR_PtclTransform {
 public:
  bool Apply(float dt, PtclSysParticle& particle) override;
};

}  // namespace zor
