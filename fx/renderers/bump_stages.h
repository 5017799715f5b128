#pragma once
// Stage states the bump renderers set: the bump-environment matrix, whose
// entries the device keeps as the bits of floats.
#include <array>
#include <bit>
#include <cstdint>

#include "platform/device/device.h"

namespace zor {

inline void SetStageFloat(gfx::Device& d, uint32_t stage, gfx::D3DTEXTURESTAGESTATETYPE type, float value) {
  d.SetTextureStageState(stage, type, std::bit_cast<uint32_t>(value));
}

// Entries 00, 01, 10, 11.
inline void SetBumpMatrix(gfx::Device& d, uint32_t stage, const std::array<float, 4>& m) {
  SetStageFloat(d, stage, gfx::D3DTSS_BUMPENVMAT00, m[0]);
  SetStageFloat(d, stage, gfx::D3DTSS_BUMPENVMAT01, m[1]);
  SetStageFloat(d, stage, gfx::D3DTSS_BUMPENVMAT10, m[2]);
  SetStageFloat(d, stage, gfx::D3DTSS_BUMPENVMAT11, m[3]);
}

}  // namespace zor
