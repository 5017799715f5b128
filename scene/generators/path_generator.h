/*
 * Gives derived generators a point list and an archive level of its own, placed ahead of the
 * textured generator's level.
 */
#pragma once
// Generators that follow a path of points.
#include "core/safe_ptr.h"
#include "geom2d/curve_nodes.h"
#include "scene/generators/tex_particle_generator.h"

namespace zor {

class TQ_PathGenerator : public TQ_TexParticleGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PathGenerator";
  static constexpr uint32_t kVersion = 1;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  SafePtrVector<DX_SmartPnt> path;  // shared with copies

 protected:
  // Both constructors are protected, so only derived classes can create or copy this level.
  TQ_PathGenerator() = default;
  TQ_PathGenerator(const TQ_PathGenerator& source) : TQ_TexParticleGenerator(source), path(source.path) {}
};

}  // namespace zor
