#pragma once
// Generators that place their sprites in a rectangle of the picture.
#include "core/composite/media_quad.h"
#include "scene/generators/tex_particle_generator.h"

namespace zor {

class TQ_ParticleRctRgnGenerator : public TQ_TexParticleGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ParticleRctRgnGenerator";
  static constexpr uint32_t kVersion = 1;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The region, then the textured level (the caller has read this level's
  // header, or, for falling stars, there is none).
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Corner 0 top left, 3 bottom right.
  MediaQuad region;

 protected:
  TQ_ParticleRctRgnGenerator() = default;
  TQ_ParticleRctRgnGenerator(const TQ_ParticleRctRgnGenerator& source) : TQ_TexParticleGenerator(source) {
    region.CopyFrom(source.region);
  }

  // The region and the textured level, without this level's header.
  bool SaveRegionAndBase(TQ_IOF_Archive& archive) const;
};

}  // namespace zor
