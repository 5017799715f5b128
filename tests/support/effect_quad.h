#pragma once
// A rectangle of pixels drawn through an effect, for the pixel tests of effects.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/math/matrix.h"
#include "platform/device/device.h"
#include "platform/effects/effect.h"

namespace zor::test {

// A triangle strip of `vertices` in the device's current vertex format through
// every pass of the effect's current technique.
template <class Vertex, size_t kCount>
void DrawStripThroughEffect(gfx::Device& device, Effect& effect, const Vertex (&vertices)[kCount]) {
  const uint32_t passes = effect.Begin();
  for (uint32_t p = 0; p < passes; ++p) {
    effect.BeginPass(p);
    device.DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, kCount - 2, vertices, sizeof(Vertex));
    effect.EndPass();
  }
  effect.End();
}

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
  DrawStripThroughEffect(device, effect, quad);
}

// The same rectangle drawn in world coordinates, through the device's
// transforms set to a projection from pixels, as the slide draws: for
// effects with a vertex stage of their own, which reads no pre-transformed
// position.
inline void DrawWorldPixelsThroughEffect(gfx::Device& device, Effect& effect, uint32_t width, uint32_t height) {
  struct XyzTexVertex {
    float x, y, z;
    float u, v;
  };
  Matrix projection = MatrixIdentity();  // off-centre orthographic from pixels, y down
  projection.m[0][0] = 2.0f / float(width);
  projection.m[1][1] = -2.0f / float(height);
  projection.m[3][0] = -1.0f;
  projection.m[3][1] = 1.0f;
  device.SetTransform(gfx::D3DTS_PROJECTION, projection);
  device.SetTransform(gfx::D3DTS_VIEW, MatrixIdentity());
  device.SetTransform(gfx::D3DTS_WORLD, MatrixIdentity());
  const float w = float(width) - 0.5f, h = float(height) - 0.5f;
  const XyzTexVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 0, 0}, {w, -0.5f, 0.5f, 1, 0}, {-0.5f, h, 0.5f, 0, 1},
                                {w, h, 0.5f, 1, 1}};
  device.SetFVF(gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1);
  DrawStripThroughEffect(device, effect, quad);
}

// A width x height render target, set as the device's only target and
// cleared to transparent black.
inline std::shared_ptr<gfx::Texture> ClearedTarget(gfx::Device& device, uint32_t width, uint32_t height) {
  auto target = device.CreateTexture(width, height, 1, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8,
                                     gfx::D3DPOOL_DEFAULT);
  device.SetRenderTarget(0, target->GetSurfaceLevel(0));
  device.SetDepthStencilSurface(nullptr);
  device.Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1.0f, 0);
  return target;
}

}  // namespace zor::test
