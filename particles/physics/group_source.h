#pragma once
// rows x columns particles laid over the shape figure, on a grid or at random
// places, their oscillators started at phases that run across the grid as a wave.
#include "core/params/scaled_number.h"
#include "particles/physics/particle_source.h"

namespace zor {

class ZOR_PSSource_Group final : public ZOR_PtclSys_Source {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSSource_Group";
  static constexpr uint32_t kVersion = 1;

  // The base set-up with the oscillators at the current phase: their cosine
  // phases are not drawn. Their noise seeds still are, each particle its own,
  // as every source's particles have.
  void InitParticle(PtclSysParticle& particle) override;
  // rows x columns particles on the parent (none past the list's room).
  ParticleList CreateParticles(const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<uint32_t> rows{0};
  MediaParamT<uint32_t> columns{0};
  MediaParamT<int32_t> random{0};  // nonzero: a random place of the shape; zero: the grid cell's centre
  UINTSclaleTo<float> rowPhase{0, 0.017453292f};     // spread over all rows
  UINTSclaleTo<float> columnPhase{0, 0.017453292f};  // spread over all columns
  float currentPhase = 0;  // of the particle being made; not stored
};

}  // namespace zor
