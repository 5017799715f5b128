#pragma once
// A rectangle of pixels drawn through an effect, for the pixel tests of effects.
#include <cstdint>

#include "platform/device/device.h"
#include "platform/effects/effect.h"

namespace zor::test {

// The width x height pixels from the target's top left corner, texture
// coordinates 0 to 1 across them, as pre-transformed vertices through every
// pass of the effect's current technique.
inline void DrawPixelsThroughEffect(gfx::Device& device, Effect& effect, uint32_t width, uint32_t height) {
  struct RhwTexVertex {
    float x, y, z, rhw;
    float u, v;
  };
  const float w = float(width) - 0.5f, h = float(height) - 0.5f;
  const RhwTexVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0}, {w, -0.5f, 0.5f, 1, 1, 0},
                                {-0.5f, h, 0.5f, 1, 0, 1}, {w, h, 0.5f, 1, 1, 1}};
  device.SetFVF(gfx::D3DFVF_XYZRHW | gfx::D3DFVF_TEX1);
  const uint32_t passes = effect.Begin();
  for (uint32_t p = 0; p < passes; ++p) {
    effect.BeginPass(p);
    device.DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwTexVertex));
    effect.EndPass();
  }
  effect.End();
}

}  // namespace zor::test
