#pragma once
// Life routines that limit a particle by the distance it travels, and the
// routines that carry a particle along a sampled path.
#include <cstdint>
#include <memory>

#include "core/params/scaled_number.h"
#include "core/safe_ptr.h"
#include "geom2d/curve_walker.h"
#include "particles/presets/engine/ctrl_particle.h"

namespace zor {

// A sampled path with the walker over it, shared by the routines that walk it.
// Cursors of their own over one sampling share its samples: a system that
// gives every particle a cursor keeps one copy of the path.
struct PathCursor {
  explicit PathCursor(CurveSamples path) : PathCursor(std::make_shared<const CurveSamples>(std::move(path))) {}
  explicit PathCursor(std::shared_ptr<const CurveSamples> path) : shared(std::move(path)) {}
  PathCursor(const PathCursor&) = delete;
  PathCursor& operator=(const PathCursor&) = delete;

  std::shared_ptr<const CurveSamples> shared;
  const CurveSamples& samples = *shared;
  CurveWalker walker{samples};
};

// The age holds the distance travelled at the system's speed; alive while it
// has not passed the limit.
class IPR_ConstDistance : public IPR_ConstantAge {
 public:
  // `speed` belongs to the owning system and outlives its particles.
  IPR_ConstDistance(float limit, const UINTSclaleTo<float>* speed) : IPR_ConstantAge(limit), speed(speed) {}
  bool Apply(float dt, CtrlParticle& particle) override;

  const UINTSclaleTo<float>* speed;
};

// The same, limited by the length of a path.
class IPR_ConstPath final : public IPR_ConstDistance {
 public:
  IPR_ConstPath(const TQ_SafePtr<PathCursor>& path, const UINTSclaleTo<float>* speed);
  float GetLimit() const override;

  TQ_SafePtr<PathCursor> path;
};

// The lateral offset of a particle from its path: its lateral factor times its
// lateral parameter times the system's offset (none without one).
float LateralOffset(const CtrlParticle& particle, const MediaParamT<uint32_t>* offset);

// Walks the particle along the shared walker at speed factor x speed, writing
// its position and its direction of travel as velocity; ends past the end.
class IPR_PathTracker final : public IPR_ConstantAge {
 public:
  IPR_PathTracker(const TQ_SafePtr<PathCursor>& path, const MediaParamT<uint32_t>* lateral,
                  const UINTSclaleTo<float>* speed, float speedFactor);
  bool Apply(float dt, CtrlParticle& particle) override;
  // The length of the walker's path; 0 with fewer than two samples.
  float GetLimit() const override;

  TQ_SafePtr<PathCursor> path;
  const MediaParamT<uint32_t>* lateral;
  const UINTSclaleTo<float>* speed;
  float speedFactor;
};

// Places the particle at the distance its age holds along the path.
class IPR_PathPoint final : public InnerParticleRoutine {
 public:
  IPR_PathPoint(const TQ_SafePtr<PathCursor>& path, const MediaParamT<uint32_t>* lateral)
      : path(path), lateral(lateral) {}
  bool Apply(float dt, CtrlParticle& particle) override;

  TQ_SafePtr<PathCursor> path;
  const MediaParamT<uint32_t>* lateral;
};

// Places the particle at the sample its path index names; a path of fewer
// than two samples ends it.
class IPR_IndexedPathPoint final : public InnerParticleRoutine {
 public:
  IPR_IndexedPathPoint(const TQ_SafePtr<PathCursor>& path, const MediaParamT<uint32_t>* lateral)
      : path(path), lateral(lateral) {}
  bool Apply(float dt, CtrlParticle& particle) override;

  TQ_SafePtr<PathCursor> path;
  const MediaParamT<uint32_t>* lateral;
};

}  // namespace zor
