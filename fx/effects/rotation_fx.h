#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/math/types.h"
#include "fx/base/central_based.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Turns the picture about the centre, optionally along an ellipse whose axes
// lie at the axis angle.
class TQ_RotationFX final : public FxKind<TQ_RotationFX, TQ_CentralBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_RotationFX";
  static constexpr uint32_t kVersion = 2;
  static constexpr std::string_view kEffectFamily = "TQ_RotationFX";

  // On a manual timeline.
  TQ_RotationFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has neither follow-visibility nor turn.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The clock step, then the angle: the turn times the visibility, or the
  // effect time plus the turn.
  void Update(float time) override;
  // "coord_transf", "offset", "mix_color", then the default draw.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }
  bool FollowsOriginOffset() const override { return true; }

  // The turn B x R x A: R the rotation stretched along the ellipse, A and B
  // turning into and out of its axes. A stretch of 0, which would divide by
  // zero, acts as 1.
  Matrix CoordinateTransform() const;

  // The ellipse's ratio of axes.
  UINTSclaleTo<float> stretch{0, 0.001f};
  // Degrees.
  MediaParamT<uint32_t> axisAngle;
  MediaParamT<int32_t> reverse;
  MediaParamT<int32_t> followVisibility{0};
  // Radians, from whole degrees.
  UINTSclaleTo<float> turn{0, 0.01745329f};
  float rotationAngle = 0;

 private:
  friend class FxKind<TQ_RotationFX, TQ_CentralBased>;
  TQ_RotationFX(const TQ_RotationFX& source) = default;
};

// "Main" and "MainFX": the picture read at the point turned by
// "coord_transf" about the point "offset" moves to the origin, in units as
// long across as down; over the picture by "mix_color".a.
std::shared_ptr<const EffectDescription> RotationEffect();

}  // namespace zor
