#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/fx_kind.h"
#include "fx/base/line_based.h"
#include "platform/effects/effect_description.h"

namespace zor {

// The picture sways in perspective about a line across it.
class TQ_PerspectiveFX final : public FxKind<TQ_PerspectiveFX, TQ_LineBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PerspectiveFX";
  static constexpr uint32_t kVersion = 3;
  static constexpr std::string_view kEffectFamily = "TQ_PerspectiveFX";

  TQ_PerspectiveFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 stores a mode where the wave type is and no minimum: the sway
  // becomes wave 3 between both, mode 0 dropping the minimum and mode 1 the
  // maximum. Version 2 has no minimum.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The line's set-up, its measuring form, and a 2 x 2 grid.
  void CreateDeviceObjects(const TextureRef& mask) override;
  // The clock step; the line follows the centre every frame.
  void Update(float time) override;
  // The line's parameters, "amplitude" and "p_amplitude" from the sway
  // angle, then DrawMainOrFX.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool FollowsOriginOffset() const override { return true; }

  UINTSclaleTo<float> maximum{0, 0.002f};
  UINTSclaleTo<float> minimum{0, 0.002f};
  UINTSclaleTo<float> strength{0, 10.0f};
  // 0 sways to +maximum, 1 (and others below 2) to -minimum, else a wave
  // of that type between them.
  MediaParamT<int32_t> waveType{0};

 private:
  friend class FxKind<TQ_PerspectiveFX, TQ_LineBased>;
  TQ_PerspectiveFX(const TQ_PerspectiveFX& source) = default;
};

// The picture stretches and shrinks across its line.
class TQ_StretchFX final : public FxKind<TQ_StretchFX, TQ_LineBased> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StretchFX";
  static constexpr uint32_t kVersion = 1;
  static constexpr std::string_view kEffectFamily = "TQ_StretchFX";

  TQ_StretchFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The line's set-up and a 2 x 2 grid.
  void CreateDeviceObjects(const TextureRef& mask) override;
  // The clock step, the stretch (times visibility), then the line.
  void Update(float time) override;
  // The line's parameters, "amplitude" = stretch, then DrawMainOrFX.
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }
  bool FollowsOriginOffset() const override { return true; }

  // 0 -minimum, 1 (and others below 2) +maximum, else a swing of that wave.
  MediaParamT<int32_t> waveType{0};
  UINTSclaleTo<float> maximum{0, 0.01f};
  UINTSclaleTo<float> minimum{0, 0.01f};
  float stretch = 0;

 private:
  friend class FxKind<TQ_StretchFX, TQ_LineBased>;
  TQ_StretchFX(const TQ_StretchFX& source) = default;
};

// "Main" and "MainFX": the picture turned about line "Ln" by an angle whose
// cosine shrinks distances across it (1 + "amplitude") and whose sine gives a
// perspective along it ("p_amplitude").
std::shared_ptr<const EffectDescription> PerspectiveEffect();
// "Main" and "MainFX": distances across line "Ln" grow by 1 + "amplitude".
std::shared_ptr<const EffectDescription> StretchEffect();

}  // namespace zor
