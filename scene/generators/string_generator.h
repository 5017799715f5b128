/*
 * Adds two end points to the textured generator and leaves the drawing to derived classes, which
 * alone can construct or copy it.
 */
#pragma once
// Generators drawn between two points of the picture.
#include "scene/generators/tex_particle_generator.h"

namespace zor {

class TQ_StringGenerator : public TQ_TexParticleGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StringGenerator";
  static constexpr uint32_t kVersion = 1;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Expects this level's header to be read already; the version changes nothing in what is read.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<Vec3> startPoint;  // picture pixels
  MediaParamT<Vec3> endPoint;

 protected:
  TQ_StringGenerator() = default;
  TQ_StringGenerator(const TQ_StringGenerator& source)
      : TQ_TexParticleGenerator(source), startPoint(source.startPoint), endPoint(source.endPoint) {}
};

}  // namespace zor
