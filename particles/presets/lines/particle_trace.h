#pragma once
// An invisible cursor runs along a path once per cycle of the object's
// timeline and drops particles behind it at equal distances; each starts
// near the path and flies off sideways with a fixed lifetime.
#include <cstdint>
#include <string_view>

#include "geom2d/node_path.h"
#include "particles/presets/engine/life_routines.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

class ZOR_ParticleTrace : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ParticleTrace";
  static constexpr uint32_t kVersion = 1;
  // Drops one frame may make: with a huge count the spacing falls below the
  // float step of the distance travelled, which then never shrinks.
  static constexpr int32_t kMaxDropsPerFrame = 65536;

  ZOR_ParticleTrace() = default;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // One quad buffer; the path sampled and a new cursor at its start.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // While the timeline shows and cycles, drops behind the cursor; else the
  // cursor goes back to the start.
  CtrlParticleList Emit(float step) override;
  float PreRunSeconds() const override { return 0.0f; }

  // A particle `radius` from `position`, leaving perpendicular to the path
  // `direction` to a random side.
  void SpawnAt(const Vec3& position, const Vec3& direction);

  SplinePath path;
  MediaParamT<uint32_t> count;
  TimeParam lifetime;
  MediaParamT<uint32_t> radius;
  UINTSclaleTo<float> dropSpeed{0, 1.0f};
  float travelled = 0;
  TQ_SafePtr<PathCursor> walker = TQ_SafePtr<PathCursor>::Null();

 protected:
  ZOR_ParticleTrace(const ZOR_ParticleTrace& source) = default;
};

}  // namespace zor
