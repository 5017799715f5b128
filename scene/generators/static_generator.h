#pragma once
// Generators placed at one point of the picture.
#include "core/math/types.h"
#include "scene/generators/tex_particle_generator.h"

namespace zor {

class TQ_StaticGenerator : public TQ_TexParticleGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StaticGenerator";
  static constexpr uint32_t kVersion = 1;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Every version holds the position only.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<Vec3> position;  // picture pixels

 protected:
  TQ_StaticGenerator() = default;
  TQ_StaticGenerator(const TQ_StaticGenerator& source)
      : TQ_TexParticleGenerator(source), position(source.position) {}
};

}  // namespace zor
