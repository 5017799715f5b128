#pragma once
// Particles scattered over a field seen in perspective: each keeps its field
// coordinates and is drawn nearer and larger towards the front. The list is
// kept far ones first.
#include "particles/physics/source_emitter.h"

namespace zor {

class ZOR_PSGeomEmit_Field final : public ZOR_PSGeometry_Emitter {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeomEmit_Field";
  static constexpr uint32_t kVersion = 1;

  // After the new particles are appended the whole list is sorted by the
  // depth coordinate, largest first (not stable).
  ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<uint32_t> width{0};
  MediaParamT<uint32_t> depth{0};
  UINTSclaleTo<float> perspective{0, -0.01f, 1.0f};  // c = 1 - p / 100
};

// Places a field particle from its field coordinates (velocity x and y):
// x = ox + W fx k, y = oy + t k c with t = fy H and
// k = H / (sqrt(1 - c^2) t + H); the scale takes k; z moves by oz every step.
class PtclTr_PerspectiveField final : public ZOR_PtclTransform {
 public:
  explicit PtclTr_PerspectiveField(const ZOR_PSGeomEmit_Field& field) : field(&field) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const ZOR_PSGeomEmit_Field* field;
};

}  // namespace zor
