#pragma once
// Ready-made effects on the fountain: fire, fire stream, water jet, light
// beams and smoke. Their look is in their stored values; fire and smoke add a
// small behaviour each.
#include <cstdint>
#include <string_view>

#include "core/params/scaled_number.h"
#include "particles/presets/kinds/preset_base.h"
#include "particles/presets/systems/fountain_ptcl_sys.h"

namespace zor {

// Speeds its particles up along the emission direction, reading the settings'
// launch speed as the acceleration in place of any vertical launch.
class TQ_PtclFire final : public ZOR_ValuesPreset<TQ_PtclFire, ZOR_FontainPtclSys, int32_t, uint32_t, uint32_t, uint32_t> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PtclFire";
  static constexpr uint32_t kVersion = 1;

  void InitParticle(CtrlParticle& particle) override;
};

class TQ_PtclFireStream final : public ZOR_ValuesPreset<TQ_PtclFireStream, ZOR_FontainPtclSys, uint32_t> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PtclFireStream";
  static constexpr uint32_t kVersion = 1;
};

class TQ_WaterJet final : public ZOR_PlainPreset<TQ_WaterJet, ZOR_FontainPtclSys> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_WaterJet";
  static constexpr uint32_t kVersion = 0;
};

class TQ_LightBeams final : public ZOR_PlainPreset<TQ_LightBeams, ZOR_FontainPtclSys> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_LightBeams";
  static constexpr uint32_t kVersion = 1;
};

// Blown sideways: each particle drifts towards the wind's velocity at the
// settings' air-resistance rate, and the settings give no vertical launch.
class TQ_PtclSmoke final : public ZOR_Preset<TQ_PtclSmoke, ZOR_FontainPtclSys> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PtclSmoke";
  static constexpr uint32_t kVersion = 1;

  void LoadOwn(TQ_IOF_Archive& archive);
  void SaveOwn(TQ_IOF_Archive& archive) const;
  void InitParticle(CtrlParticle& particle) override;

  PresetValues<uint32_t> unused;
  UINTSclaleTo<float> wind{0, 10.0f, -500.0f};  // pixels per second, 50 calm
};

}  // namespace zor
