#pragma once
// The textures the glass ball generates: the hemisphere's bump map, the round
// mask that lets the backdrop cover the square's corners, and the backdrop's
// vertical gradient. Their texels are plain functions so that they can be
// checked one by one.
#include <cstdint>

#include "player/device/frame_texture_set.h"

namespace zor {

inline constexpr uint32_t kBallBumpSize = 256;
inline constexpr uint32_t kBallMaskSize = 1024;
inline constexpr uint32_t kBallGradientSize = 256;

struct BallBumpTexel {
  int16_t du = 0, dv = 0;
};

// Texel (row, column) of the V16U16 map of a hemisphere of radius 128: the
// slope towards the next column (du) and the next row (dv) as atan(height
// step) x 25600 / (pi / 2), truncated; the last column and row step to themselves.
BallBumpTexel GlassBallBumpTexel(int row, int column);
// Texel (row, column) of the A8 mask: 255 outside the disc of radius 508
// around (512, 512), 0 on and inside it.
uint8_t GlassBallMaskTexel(int row, int column);
// Row `row` (0 at the top) of the gradient from `top` to `bottom` (COLORREFs,
// 0x00BBGGRR): each channel lerped and truncated, as ARGB with alpha 0.
uint32_t GlassBallGradientRow(uint32_t top, uint32_t bottom, int row);

// Managed textures on the current device holding these texels; null without
// a device. The bump and mask texels are worked out once per program.
TextureRef MakeGlassBallBumpTexture();
TextureRef MakeGlassBallMaskTexture();
TextureRef MakeGlassBallGradientTexture(uint32_t top, uint32_t bottom);

}  // namespace zor
