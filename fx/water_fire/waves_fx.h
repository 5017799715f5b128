#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/params/listeners.h"
#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Straight waves running across the picture in the direction of an angle.
class TQ_WavesFX final : public FxKind<TQ_WavesFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_WavesFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kEffectId = 77;
  static constexpr std::string_view kEffectFamily = "TQ_WavesFX";

  TQ_WavesFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Angle and normal mode are read without telling anyone: the clone that
  // draws recomputes the directions.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // "direction", "direction_n", "frequency", "amplitude" (x visibility),
  // "time", then the default draw.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool FollowsOriginOffset() const override { return true; }

  // Direction of travel and the normal the picture moves along (the
  // opposite of the direction in the normal mode), from the angle.
  void UpdateDirection();

  UINTSclaleTo<float> amplitude{50, 0.00025f};
  UINTSclaleTo<float> wavelength{50, 0.0005f, 0.001f};
  MediaParamT<uint32_t> angle{0};
  MediaParamT<int32_t> normalMode{0};
  Vec4 direction{1, 0, 0, 0};
  Vec4 normal{0, 1, 0, 0};

 private:
  friend class FxKind<TQ_WavesFX, TQ_FX_Constructor>;
  TQ_WavesFX(const TQ_WavesFX& source);

  SmartCalbackCtrl<TQ_WavesFX> on_angle_{&TQ_WavesFX::UpdateDirection, this, &angle};
  SmartCalbackCtrl<TQ_WavesFX> on_normal_mode_{&TQ_WavesFX::UpdateDirection, this, &normalMode};
};

// Ripples of the picture as seen through water; driven and stored by the
// underwater picture renderer, never read on its own.
class TQ_UnderwaterFX final : public FxKind<TQ_UnderwaterFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_UnderwaterFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kEffectId = 88;
  static constexpr std::string_view kEffectFamily = "TQ_UnderwaterFX";

  TQ_UnderwaterFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Entered after the level header by the renderer that holds the effect.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // "frequency" (two, the first times the picture's aspect), "amplitude",
  // "time", then the default draw.
  void Render(TQ_2D_Light& renderer) override;

  UINTSclaleTo<float> amplitude{50, 0.000125f};
  UINTSclaleTo<float> wavelength{50, 0.002f, 0.001f};

 private:
  friend class FxKind<TQ_UnderwaterFX, TQ_FX_Constructor>;
  TQ_UnderwaterFX(const TQ_UnderwaterFX& source) = default;
};

// "Main" and "MainFX": the picture moved along "direction_n" by "amplitude" x
// sin(distance along "direction" (in picture heights) x "frequency" + 2 pi "time").
std::shared_ptr<const EffectDescription> WavesEffect();
// "Main" and "MainFX": each axis moved by "amplitude" x a sine of the other
// axis at its "frequency", running with "time".
std::shared_ptr<const EffectDescription> UnderwaterEffect();

}  // namespace zor
