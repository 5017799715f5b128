#pragma once
// Smoke rising through a stream: a newly placed one flows from the bottom
// edge up to the top.
#include <cstdint>
#include <string_view>

#include "particles/presets/kinds/preset_base.h"
#include "particles/presets/kinds/stream_ptcl_sys.h"

namespace zor {

class TQ_PtclSmoke2 final : public ZOR_ValuesPreset<TQ_PtclSmoke2, TQ_StreamPtclSys, uint32_t, uint32_t, int32_t> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_PtclSmoke2";
  static constexpr uint32_t kVersion = 1;

  // The stream's placement turned upside down; a stored flow quad is kept.
  void Attach(ZOR_ParticleSystemMech& mech) override;
};

}  // namespace zor
