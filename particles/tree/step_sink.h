#pragma once
// What a node has told of its particles' steps, while each record is still
// in the cache from its step.
#include <cstddef>

#include "particles/tree/particle.h"

namespace zor {

class ParticleStepSink {
 public:
  // `particle` survived its step and now lies at `place` of the list; told
  // in the order of the list, once a particle.
  virtual void Stepped(size_t place, const TQ_SafePtr<PtclSysParticle>& particle) = 0;
  // The particles told of are gone from the list.
  virtual void Discard() = 0;

 protected:
  ~ParticleStepSink() = default;
};

}  // namespace zor
