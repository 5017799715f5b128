#pragma once
// Particles from a random place of the emission figure, sent off either in a
// random direction within a sector or along the figure's outward direction
// turned by a random angle of the opening, under gravity and drag.
#include "particles/physics/source_emitter.h"
#include "particles/physics/source_forces.h"

namespace zor {

class ZOR_PSGeomEmit_Rect final : public ZOR_PSGeometry_Emitter {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeomEmit_Rect";
  static constexpr uint32_t kVersion = 3;

  ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 first holds a rectangle's width and height, which become the
  // figure; versions 1 and 2 have no spread mode.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaSector sector;  // direction, and in its half-width slot the whole opening (degrees)
  ForceParams forces;
  MediaParamT<int32_t> spreadMode{0};  // nonzero: the figure's direction, turned
};

}  // namespace zor
