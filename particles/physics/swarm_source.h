#pragma once
// A number of particles scattered in a box about the offset, each wandering on
// a random walk that turns it back whenever it leaves the box.
#include "core/params/scaled_number.h"
#include "particles/physics/particle_source.h"

namespace zor {

class ZOR_PSGeometry_Swarm final : public ZOR_PtclSys_Geometry {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeometry_Swarm";
  static constexpr uint32_t kVersion = 1;

  // count particles on the parent (none past the list's room).
  ParticleList CreateParticles(const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // A random time until the next change of direction, 0.5/f to 1.5/f.
  float DrawDirectionTime() const;

  MediaParamT<uint32_t> count{0};
  UINTSclaleTo<float> speedFactor{0, 0.04f};
  UINTSclaleTo<float> frequency{0, 0.02f, 0.1f};  // direction changes per second
  UINTSclaleTo<float> smoothing{0, 0.02f, 0.02f};  // seconds to turn to a new target
  MediaParamT<uint32_t> width{0};
  MediaParamT<uint32_t> height{0};
};

// The random walk of a swarm particle in its box.
class PtclTr_Brownian final : public ZOR_PtclTransform {
 public:
  PtclTr_Brownian(const ZOR_PSGeometry_Swarm& swarm, const Vec3& v, float directionTimer)
      : swarm(&swarm), v(v), directionTimer(directionTimer) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const ZOR_PSGeometry_Swarm* swarm;
  Vec3 v;
  Vec3 changeRate;
  float changeTimer = 0;
  float directionTimer;
  bool inside = true;

 private:
  // Turns towards `target` over the smoothing time.
  void TurnTo(const Vec3& target);
};

// A wandering velocity: length 75..100 (drawn first), any direction.
Vec3 DrawWanderVelocity();

}  // namespace zor
