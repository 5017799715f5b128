#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/math/types.h"
#include "player/show/render_object.h"
#include "scene/sprites/effect_field.h"
#include "scene/sprites/sprite_geometry.h"

namespace zor {

class TQ_2D_Light;

// An effect field that sets its effect's parameters itself before each draw.
class TQ_BaseFXCtrl : public TQ_FXParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BaseFXCtrl";
  static constexpr uint32_t kVersion = 1;

  // Sets the effect's parameters for the sprites of `geometry`; false draws
  // nothing this frame.
  virtual bool SetEffectParams(TQ_2D_Light& renderer, ParticleGeomArray& geometry) = 0;
  // Whether SetEffectParams and the draws after it move nothing on
  // (SlideDrawItem::CanRehearse).
  virtual bool CanRehearse() const { return false; }

 protected:
  TQ_BaseFXCtrl() = default;
  TQ_BaseFXCtrl(const TQ_BaseFXCtrl& source) = default;
};

// An effect sprite at a stored position (the view centre for a new object).
// The two text values belong to the text constructors.
class TQ_StatBaseFXCtrl : public TQ_BaseFXCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StatBaseFXCtrl";
  static constexpr uint32_t kVersion = 2;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Position and (from version 2) the text values, then the empty
  // "TQ_BaseFXCtrl" level and the "TQ_FXParticleSystemCtrl" level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;
  // The effect; an object not read from a project moves to the view centre.
  void LoadEffect() override;

  MediaParamT<Vec3> position;
  MediaParamT<uint32_t> textValue1{0};
  MediaParamT<uint32_t> textValue2{0};

 protected:
  TQ_StatBaseFXCtrl();
  TQ_StatBaseFXCtrl(const TQ_StatBaseFXCtrl& source) = default;
};

// The render object of an effect sprite: its sprites drawn with its effect
// once it has set the effect's parameters.
class TQ_FXObj final : public TQ_ABObj {
 public:
  explicit TQ_FXObj(std::unique_ptr<TQ_StatBaseFXCtrl> field);

  void Update(float localTime) override;
  std::unique_ptr<SlideDrawItem> StandIn(float seconds) const override { return TwinAt(seconds); }
  void Draw(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return field_.CanRehearse(); }

  TQ_StatBaseFXCtrl& Field() const { return field_; }
  ParticleGeomArray& Geometry() { return geometry_; }

 private:
  TQ_StatBaseFXCtrl& field_;
  ParticleGeomArray geometry_;
};

}  // namespace zor
