#pragma once
// Particles that circle their birth place and drift away from it (or towards it).
#include "particles/physics/source_emitter.h"

namespace zor {

class ZOR_PSGeomEmit_Circular final : public ZOR_PSGeometry_Emitter {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeomEmit_Circular";
  static constexpr uint32_t kVersion = 2;

  ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 holds only the rotation way.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<int32_t> rotationWay{0};  // 0 or less one way, 1 the other, 2 or more each its own
  ZOR_JitterParam radialSpeed;          // scene units per second
  MediaParamT<int32_t> inward{0};       // 1: towards the centre
};

}  // namespace zor
