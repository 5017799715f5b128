#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "fx/base/fx_kind.h"
#include "fx/effects/light_fx_ii.h"

namespace zor {

// A band of coloured light sent across the picture from a start point to an
// end point. The inherited pulse mode is the sweep's wave type: 0 follows the
// object's visibility, the others a wave of type mode + 1.
class TQ_LightWaveFX final : public FxKind<TQ_LightWaveFX, TQ_LightFX_II> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_LightWaveFX";
  static constexpr uint32_t kVersion = 2;
  static constexpr std::string_view kEffectFamily = "TQ_LightWaveFX";

  TQ_LightWaveFX();

  bool Save(TQ_IOF_Archive& archive) const override;
  // The points and the band count, the one-way flag from version 2, then the
  // "TQ_LightFX_II" level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The clock step, then the band's position and direction.
  void Update(float time) override;
  void Render(TQ_2D_Light& renderer) override;

  // View pixels.
  MediaParamT<Vec3> startPoint;
  MediaParamT<Vec3> endPoint;
  // "WaveFreq" = pi / band count; 0 sends an infinite frequency, as stored
  // files may rely on.
  MediaParamT<uint32_t> bandCount;
  // Sine and triangle sweeps run one way only.
  MediaParamT<int32_t> oneWay{0};
  Vec3 bandPosition;
  // From the end point towards the start point, unit length.
  Vec3 bandDirection;

 private:
  friend class FxKind<TQ_LightWaveFX, TQ_LightFX_II>;
  TQ_LightWaveFX(const TQ_LightWaveFX& source) = default;
};

}  // namespace zor
