#pragma once
// The states that shape a generated fixed-function program, gathered into a
// compact key: programs are cached by it, and the GLSL is written from it.
#include <array>
#include <cstdint>
#include <string>

#include "platform/device/device_state.h"

namespace zor::gfx {

struct StageKey {
  uint8_t color_op = D3DTOP_DISABLE;
  uint8_t color_arg[3] = {};  // arg0, arg1, arg2
  uint8_t alpha_op = D3DTOP_DISABLE;
  uint8_t alpha_arg[3] = {};
  uint8_t result_to_temp = 0;
  uint8_t coord_set = 0;      // vertex texture-coordinate set
  uint8_t coord_source = 0;   // D3DTSS_TCI_* >> 16
  uint8_t transform = 0;      // D3DTTFF count, 0 when disabled
  uint8_t projected = 0;
  uint8_t no_texture = 0;     // nothing bound: lookups read 0 (only bump stages get here)
};

struct FfpKey {
  uint32_t fvf = 0;
  uint8_t lighting = 0;       // only for untransformed vertices
  uint8_t light_enabled = 0;
  uint8_t specular = 0;
  uint8_t local_viewer = 0;
  uint8_t normalize_normals = 0;
  uint8_t material_source[4] = {};  // diffuse, specular, ambient, emissive (resolved)
  uint8_t clip_planes = 0;
  uint8_t alpha_func = 0;     // 0 when the alpha test is off
  uint8_t stage_count = 0;    // stages before the first disabled one
  std::array<StageKey, kMaxTextureStages> stages{};

  // The bytes of the key, for hashing and comparing.
  std::string Bytes() const;
  // The same bytes into `out`, whose storage is reused (no allocation per draw).
  void WriteBytes(std::string& out) const;
};

// Builds the key from the state a draw sees. A stage that takes the texture as an
// argument while no texture is bound ends the cascade, as DISABLE does; a bump
// stage without its texture offsets nothing and the cascade goes on.
FfpKey MakeFfpKey(const DeviceState& state);

}  // namespace zor::gfx
