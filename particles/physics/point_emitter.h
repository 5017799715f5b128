#pragma once
// Particles from a random place of the emission figure, sent off in the
// direction the figure gives, under gravity and drag.
#include "particles/physics/source_emitter.h"
#include "particles/physics/source_forces.h"

namespace zor {

class ZOR_PSGeomEmit_Point final : public ZOR_PSGeometry_Emitter {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeomEmit_Point";
  static constexpr uint32_t kVersion = 3;

  ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 first holds a sector figure (direction, opening, radius);
  // versions 1 and 2 have no flip.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<int32_t> tilt{0};  // 1: the figure turns each place about y at random
  ForceParams forces;
  MediaParamT<int32_t> flip{0};  // 1: the direction is reversed
};

// The three u32 of an old emitter's sector figure (direction, opening,
// radius) become its figure.
void LoadOldSectorFigure(TQ_IOF_Archive& archive, ZOR_CustomFigure& figure);

}  // namespace zor
