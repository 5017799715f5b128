#pragma once
// A generator that draws one textured rectangle.
#include "core/composite/media_quad.h"
#include "scene/generators/static_generator.h"

namespace zor {

class TQ_SingleRectGN : public TQ_StaticGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_SingleRectGN";
  static constexpr uint32_t kVersion = 2;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 holds two more floats after the rectangle, read and dropped.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The textured geometry, one row of one quad, written once.
  void BuildGeometry(TQ_ParticlesObj& object) override;
  // The rectangle with colour 1 into row 0, mirrored as the flags say.
  void BuildRect();

  // Corner 0 top left, 1 bottom left, 2 top right, 3 bottom right.
  MediaQuad rectangle;

 protected:
  TQ_SingleRectGN() = default;
  TQ_SingleRectGN(const TQ_SingleRectGN& source) : TQ_StaticGenerator(source) { rectangle.CopyFrom(source.rectangle); }
};

}  // namespace zor
