#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/central_based.h"
#include "fx/base/direction_based.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// The place in a displacement pattern that repeats every 2 pi of effect
// time: frac(t / 2 pi), in [0, 1).
float OstrelShift(float effectTime);

// A displacement pattern running along the direction; the amount is the
// displacement.
class TQ_OstrelLinear final : public FxKind<TQ_OstrelLinear, TQ_DirectionBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_OstrelLinear";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_OstrelLinear";

  TQ_OstrelLinear();

  bool Save(TQ_IOF_Archive& archive) const override;
  // No fields: the "TQ_DirectionBased" level follows.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void CreateDeviceObjects(const TextureRef& mask) override;
  // SetCommonParams, "Direction" = direction x amount, "Shift", DrawMainOrFX.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }
  bool FollowsOriginOffset() const override { return true; }

 private:
  friend class FxKind<TQ_OstrelLinear, TQ_DirectionBased>;
  TQ_OstrelLinear(const TQ_OstrelLinear& source) = default;
};

// A displacement pattern running outward from the centre.
class TQ_OstrelRadial final : public FxKind<TQ_OstrelRadial, TQ_CentralBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_OstrelRadial";
  static constexpr uint32_t kVersion = 2;
  static constexpr std::string_view kEffectFamily = "TQ_OstrelRadial";

  TQ_OstrelRadial();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no axis flag: 0.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void CreateDeviceObjects(const TextureRef& mask) override { CreateDeviceObjectsGrid(mask); }
  // "Center", "Amplitude" = (0, amplitude), or (amplitude, 0) with the axis
  // flag, "Shift", DrawMainOrFX.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }
  bool FollowsOriginOffset() const override { return true; }

  UINTSclaleTo<float> amplitude{0, 0.005f};
  MediaParamT<int32_t> axis{0};

 private:
  friend class FxKind<TQ_OstrelRadial, TQ_CentralBased>;
  TQ_OstrelRadial(const TQ_OstrelRadial& source) = default;
};

// A displacement pattern turning about the centre along an ellipse.
class TQ_OstrelVortical final : public FxKind<TQ_OstrelVortical, TQ_CentralBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_OstrelVortical";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_OstrelVortical";

  TQ_OstrelVortical();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void CreateDeviceObjects(const TextureRef& mask) override { CreateDeviceObjectsGrid(mask); }
  // "Center" (never moved by a group), "r_matrix2" and "r_matrix3" (the
  // ellipse turned and turned back), "ElipsDeform", "Amplitude" (negated
  // when the reverse flag is exactly 1), "Shift", DrawMainOrFX.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool RedrawsWholeFrame() const override { return MainFxRedrawsWholeFrame(); }

  UINTSclaleTo<float> ellipseDeformation{0, 0.001f};
  // Whole degrees.
  MediaParamT<uint32_t> ellipseAngle{0};
  MediaParamT<int32_t> reverse{0};
  UINTSclaleTo<float> amplitude{0, 0.005f};

 private:
  friend class FxKind<TQ_OstrelVortical, TQ_CentralBased>;
  TQ_OstrelVortical(const TQ_OstrelVortical& source) = default;
};

// "Main" and "MainFX" of the three: the picture displaced by a sine pattern
// whose phase runs with "Shift": along "Direction" (linear), out from and
// across "Center" by "Amplitude".y and .x (radial), or turned about "Center"
// in the frame of an ellipse squashed by "ElipsDeform" (vortical).
std::shared_ptr<const EffectDescription> OstrelLinearEffect();
std::shared_ptr<const EffectDescription> OstrelRadialEffect();
std::shared_ptr<const EffectDescription> OstrelVorticalEffect();

}  // namespace zor
