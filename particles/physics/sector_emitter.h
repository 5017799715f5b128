#pragma once
// Particles from a random place of the emission figure, each sent off in a
// random direction within a sector, under gravity and drag.
#include "particles/physics/source_emitter.h"
#include "particles/physics/source_forces.h"

namespace zor {

class ZOR_PSGeomEmit_Sector final : public ZOR_PSGeometry_Emitter {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeomEmit_Sector";
  static constexpr uint32_t kVersion = 2;

  ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 first holds a sector figure (direction, opening, radius).
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaSector sector;  // direction, and in its half-width slot the whole opening (degrees)
  ForceParams forces;
};

// u32 direction, u32 opening of a sector stored in that form.
void LoadSector(TQ_IOF_Archive& archive, MediaSector& sector);
void SaveSector(TQ_IOF_Archive& archive, const MediaSector& sector);

}  // namespace zor
