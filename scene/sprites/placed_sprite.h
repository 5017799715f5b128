#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_rectangle.h"
#include "core/math/types.h"
#include "scene/sprites/sprite_field.h"

namespace zor {

// One sprite placed by a rectangle (centred on its anchor) and turned by an
// angle; the rectangle then fits the turned sprite.
class TQ_StatObjConstructor : public TQ_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StatObjConstructor";
  static constexpr uint32_t kVersion = 2;

  TQ_StatObjConstructor() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 carries the flips here.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;
  // An object not read from a project is first centred in the view.
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;

  void GetViewQuad(QuadRect& quad) const override;
  bool HitTest(float x, float y) const override { return placement.HitTest(x, y); }
  bool NeedsNewDumpGroup(uint32_t frames) const override { return false; }
  void InitSprite(SpriteRecord& sprite) override;

  // Edges and the anchor (the sprite's centre), pixels.
  MediaRectangle placement;
  // Degrees, counter-clockwise.
  MediaParamT<uint32_t> rotationAngle{0};
  Matrix rotation;

 protected:
  TQ_StatObjConstructor(const TQ_StatObjConstructor& source);

 private:
  // The placement's edges around the turned sprite.
  void FitRectangleToSprite(const SpriteRecord& sprite);
};

}  // namespace zor
