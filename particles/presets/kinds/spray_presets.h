#pragma once
// Ready-made effects on the spray: fog, bokeh lights, smoke and shimmer.
// Their look is in their stored values; the fog counts finer units.
#include <cstdint>
#include <string_view>

#include "particles/presets/kinds/preset_base.h"
#include "particles/presets/systems/spray_ptcl_sys.h"

namespace zor {

// Spin speed, particle speed and birth rate in hundredths of the spray's
// units; a longer warm-up.
class TQ_PtclFog final : public ZOR_ValuesPreset<TQ_PtclFog, ZOR_SprayPtclSys, uint32_t> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PtclFog";
  static constexpr uint32_t kVersion = 1;

  TQ_PtclFog();
  float PreRunSeconds() const override { return 8.0f; }
};

class TQ_BokehLights final : public ZOR_ValuesPreset<TQ_BokehLights, ZOR_SprayPtclSys, int32_t> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BokehLights";
  static constexpr uint32_t kVersion = 1;
};

class TQ_PtclSmoke3 final : public ZOR_ValuesPreset<TQ_PtclSmoke3, ZOR_SprayPtclSys, uint32_t> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PtclSmoke3";
  static constexpr uint32_t kVersion = 1;
};

class TQ_Shimmer final : public ZOR_PlainPreset<TQ_Shimmer, ZOR_SprayPtclSys> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_Shimmer";
  static constexpr uint32_t kVersion = 1;
};

}  // namespace zor
