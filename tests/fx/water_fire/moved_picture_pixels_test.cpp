// The shaders that move the picture (the Ostrel ripples and swirl, stretch,
// perspective, waves) and the clouds' shader drawn on the OpenGL device,
// headless, with chosen parameter values. The picture's red runs with x and
// its green with y, so that each pixel read back tells where its shader read
// the picture; each is checked against the effect's formula worked out here,
// drawn opaque and through a half-grey mask, replacing and blended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/math/matrix.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/ostrel_fx.h"
#include "fx/water_fire/perspective_fx.h"
#include "fx/water_fire/waves_fx.h"
#include "platform/effects/effect.h"
#include "tests/support/gl_device_fixture.h"

namespace zor {
namespace {

using gfx::testing::GlDeviceTest;

constexpr int kMovedSize = 64;
constexpr double kMovedTwoPi = 6.283185307179586;

struct MovedUv {
  double x, y;
};

// The picture whose texel (x, y) is red 4x, green 4y, blue 128.
std::vector<uint32_t> MovedPositionPicture() {
  std::vector<uint32_t> argb(size_t(kMovedSize) * kMovedSize);
  for (int y = 0; y < kMovedSize; ++y)
    for (int x = 0; x < kMovedSize; ++x)
      argb[size_t(y) * kMovedSize + x] = 0xFF000080u | uint32_t(4 * x) << 16 | uint32_t(4 * y) << 8;
  return argb;
}

// A cloud picture whose texel (x, y) is red 2x + 2y.
std::vector<uint32_t> MovedCloudPicture() {
  std::vector<uint32_t> argb(size_t(kMovedSize) * kMovedSize);
  for (int y = 0; y < kMovedSize; ++y)
    for (int x = 0; x < kMovedSize; ++x) argb[size_t(y) * kMovedSize + x] = 0xFF000000u | uint32_t(2 * x + 2 * y) << 16;
  return argb;
}

// The texel coordinate a filtered read at `t` (0 to 1 over the picture)
// blends at: the picture repeats mirrored beyond its edges, and the reads
// clamp to the outer texels' centres.
double MovedTexel(double t) {
  double m = std::fmod(std::fabs(t), 2.0);
  if (m > 1) m = 2 - m;
  return std::clamp(m * kMovedSize - 0.5, 0.0, kMovedSize - 1.0);
}

// The ways drawn: replacing the target, opaque or through the half-grey mask,
// and blended over grey 64 through it.
struct MovedDraw {
  const char* technique;
  bool halfMask;
  bool over;  // blended by the coverage
};
constexpr MovedDraw kMovedDraws[] = {{"MainFX", false, false}, {"MainFX", true, false}, {"Main", true, true}};
// A mask of grey 128 covers by its luminance.
constexpr double kMovedHalf = 128.0 / 255.0;
// What the target holds before the draw: opaque grey of this level.
constexpr double kMovedUnder = 64;

class MovedPicturePixels : public GlDeviceTest {
 protected:
  // The pixels `effect` draws, through `draw`, over a target of the
  // picture's size cleared to opaque grey 64, the texture coordinate running
  // 0 to 1 over it (pixel i at (i + 0.5) / size).
  std::vector<uint32_t> Draw(Effect& effect, const MovedDraw& draw, const std::vector<uint32_t>& picture) {
    effect.SetTexture("Background", MakeTexture(kMovedSize, kMovedSize, picture));
    if (draw.halfMask)
      effect.SetTexture("Mask", MakeTexture(kMovedSize, kMovedSize,
                                            std::vector<uint32_t>(size_t(kMovedSize) * kMovedSize, 0xFF808080u)));
    effect.SetTechnique(draw.technique);
    auto target = device_->CreateTexture(kMovedSize, kMovedSize, 1, gfx::D3DUSAGE_RENDERTARGET,
                                         gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_DEFAULT);
    device_->SetRenderTarget(0, target->GetSurfaceLevel(0));
    device_->SetDepthStencilSurface(nullptr);
    device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
    Matrix projection, world;  // from pixels, y down, edges on half pixels
    projection.m[0][0] = 2.0f / kMovedSize;
    projection.m[1][1] = -2.0f / kMovedSize;
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    world.m[3][0] = world.m[3][1] = -0.5f;
    device_->SetTransform(gfx::D3DTS_PROJECTION, projection);
    device_->SetTransform(gfx::D3DTS_VIEW, Matrix{});
    device_->SetTransform(gfx::D3DTS_WORLD, world);
    const float s = kMovedSize;
    const struct {
      float x, y, z, u, v;
    } quad[] = {{0, 0, 0.5f, 0, 0}, {s, 0, 0.5f, 1, 0}, {0, s, 0.5f, 0, 1}, {s, s, 0.5f, 1, 1}};
    device_->SetFVF(gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1);
    const uint32_t passes = effect.Begin();
    for (uint32_t p = 0; p < passes; ++p) {
      effect.BeginPass(p);
      device_->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0]));
      effect.EndPass();
    }
    effect.End();
    return Pixels(target->GetSurfaceLevel(0).get());
  }

  // Each pixel against `want`(uv) (red, green, blue, alpha levels; alpha < 0
  // not checked) within `tolerance`: the count of pixels off, and the first.
  static void ExpectPixels(const std::vector<uint32_t>& got, const std::function<std::vector<double>(MovedUv)>& want,
                           double tolerance) {
    int off = 0;
    std::ostringstream first;
    for (int y = 0; y < kMovedSize; ++y)
      for (int x = 0; x < kMovedSize; ++x) {
        const uint32_t p = got[size_t(y) * kMovedSize + x];
        const std::vector<double> w = want({(x + 0.5) / kMovedSize, (y + 0.5) / kMovedSize});
        const double have[4] = {double(p >> 16 & 0xFF), double(p >> 8 & 0xFF), double(p & 0xFF), double(p >> 24)};
        bool bad = false;
        for (int c = 0; c < 4; ++c) bad |= w[size_t(c)] >= 0 && std::fabs(have[c] - w[size_t(c)]) > tolerance;
        if (bad && off++ == 0)
          first << "first at " << x << "," << y << ": got " << have[0] << " " << have[1] << " " << have[2] << " "
                << have[3] << ", want " << w[0] << " " << w[1] << " " << w[2] << " " << w[3];
      }
    EXPECT_EQ(off, 0) << first.str();
  }
};

// Where each effect reads the picture for the pixel at uv, by its formula.
struct MovedCase {
  const char* name;
  std::shared_ptr<const EffectDescription> (*description)();
  std::function<void(Effect&)> set;
  std::function<MovedUv(MovedUv)> source;
};

void MovedSetScale(Effect& effect) {
  const float scale[4] = {1.5f, 1.0f, 1.5f, 1.0f};  // a picture 1.5 heights wide, the effect's scale 1
  effect.SetFloatArray("Scale", scale, 4);
}

std::vector<MovedCase> MovedCases() {
  const Matrix turn = MatrixRotationZ(30 * 3.1415927f / 180), unturn = MatrixRotationZ(-30 * 3.1415927f / 180);
  // A row vector times the matrix's upper rows, as the device multiplies.
  auto times = [](const Matrix& m, MovedUv v) {
    return MovedUv{v.x * m.m[0][0] + v.y * m.m[1][0] + m.m[3][0], v.x * m.m[0][1] + v.y * m.m[1][1] + m.m[3][1]};
  };
  return {
      {"Ostrel linear", OstrelLinearEffect,
       [](Effect& e) {
         MovedSetScale(e);
         const float d[2] = {0.12f, 0.08f};
         e.SetFloatArray("Direction", d, 2);
         e.SetFloat("Shift", 0.2f);
       },
       [](MovedUv uv) {
         // Four ripples a unit along the direction, in heights, moved on by the shift.
         const double dx = 0.12, dy = 0.08, len = std::hypot(dx, dy);
         const double along = (uv.x * 1.5 * dx + uv.y * dy) / len;
         const double k = std::sin((along * 4 - 0.2) * kMovedTwoPi);
         return MovedUv{uv.x + dx * k, uv.y + dy * k};
       }},
      {"Ostrel radial", OstrelRadialEffect,
       [](Effect& e) {
         MovedSetScale(e);
         const float centre[2] = {0.45f, 0.55f}, amplitude[2] = {0.06f, 0.09f};
         e.SetFloatArray("Center", centre, 2);
         e.SetFloatArray("Amplitude", amplitude, 2);
         e.SetFloat("Shift", 0.3f);
       },
       [](MovedUv uv) {
         // Out from the centre by the amplitude's y, across by its x, in heights.
         const double qx = (uv.x - 0.45) * 1.5, qy = uv.y - 0.55, r = std::hypot(qx, qy);
         const double ox = qx / r, oy = qy / r, k = std::sin((r * 4 - 0.3) * kMovedTwoPi);
         const double mx = (ox * 0.09 - oy * 0.06) * k, my = (oy * 0.09 + ox * 0.06) * k;
         return MovedUv{uv.x + mx / 1.5, uv.y + my};
       }},
      {"Ostrel vortical", OstrelVorticalEffect,
       [=](Effect& e) {
         MovedSetScale(e);
         const float centre[2] = {0.45f, 0.55f};
         e.SetFloatArray("Center", centre, 2);
         e.SetMatrix("r_matrix2", turn);
         e.SetMatrix("r_matrix3", unturn);
         e.SetFloat("ElipsDeform", 0.5f);
         e.SetFloat("Amplitude", 0.8f);
         e.SetFloat("Shift", 0.15f);
       },
       [=](MovedUv uv) {
         // Into the ellipse's axes, squashed to a circle, turned by the
         // amplitude times the ripple at its radius, and back.
         MovedUv e = times(turn, {(uv.x - 0.45) * 1.5, uv.y - 0.55});
         e.y *= 1.5;
         const double a = 0.8 * std::sin((std::hypot(e.x, e.y) * 4 - 0.15) * kMovedTwoPi);
         MovedUv t{e.x * std::cos(a) - e.y * std::sin(a), e.x * std::sin(a) + e.y * std::cos(a)};
         t.y /= 1.5;
         const MovedUv back = times(unturn, t);
         return MovedUv{0.45 + back.x / 1.5, 0.55 + back.y};
       }},
      {"stretch", StretchEffect,
       [](Effect& e) {
         const float line[3] = {0.6f, 0.8f, -0.7f};
         e.SetFloatArray("Ln", line, 3);
         e.SetFloat("amplitude", 0.5f);
       },
       [](MovedUv uv) {
         // Distances from the line grow by half: read from two thirds as far.
         const double d = 0.6 * uv.x + 0.8 * uv.y - 0.7, from = d / 1.5;
         return MovedUv{uv.x - 0.6 * (d - from), uv.y - 0.8 * (d - from)};
       }},
      {"perspective", PerspectiveEffect,
       [](Effect& e) {
         const float centre[2] = {0.5f, 0.5f}, line[3] = {0.6f, 0.8f, -0.7f};
         e.SetFloatArray("Center", centre, 2);
         e.SetFloatArray("Ln", line, 3);
         e.SetFloat("amplitude", -0.2f);
         e.SetFloat("p_amplitude", 150.0f);
       },
       [](MovedUv uv) {
         // Across the line from 1 / 0.8 as far; along it from the centre
         // grown by exp(1.5 x distance), the exponent held within 3.
         const double d = 0.6 * uv.x + 0.8 * uv.y - 0.7, ax = -0.8, ay = 0.6;
         const double along = (uv.x - 0.5) * ax + (uv.y - 0.5) * ay;
         const double grow = std::exp(std::clamp(1.5 * d, -3.0, 3.0));
         return MovedUv{0.5 + ax * along * grow + 0.6 * d / 0.8, 0.5 + ay * along * grow + 0.8 * d / 0.8};
       }},
      {"perspective at its steepest", PerspectiveEffect,
       [](Effect& e) {
         const float centre[2] = {0.4f, 0.5f}, line[3] = {0.0f, 1.0f, -0.5f};
         e.SetFloatArray("Center", centre, 2);
         e.SetFloatArray("Ln", line, 3);
         e.SetFloat("amplitude", 0.0f);
         e.SetFloat("p_amplitude", 2000.0f);
       },
       [](MovedUv uv) {
         // 20 per unit across: beyond 0.15 from the line the growth stays e^3.
         const double d = uv.y - 0.5, grow = std::exp(std::clamp(20 * d, -3.0, 3.0));
         return MovedUv{0.4 + (uv.x - 0.4) * grow, 0.5 + d};
       }},
      {"waves", WavesEffect,
       [](Effect& e) {
         MovedSetScale(e);
         const float travel[2] = {-0.8f, 0.6f}, across[2] = {0.6f, 0.8f};
         e.SetFloatArray("direction", travel, 2);
         e.SetFloatArray("direction_n", across, 2);
         e.SetFloat("frequency", 20.0f);
         e.SetFloat("amplitude", 0.08f);
         e.SetFloat("time", 0.1f);
       },
       [](MovedUv uv) {
         const double k = 0.08 * std::sin((uv.x * 1.5 * -0.8 + uv.y * 0.6) * 20 + 0.1 * kMovedTwoPi);
         return MovedUv{uv.x + 0.6 * k, uv.y + 0.8 * k};
       }},
  };
}

// Red and green tell the column and row read (4 levels a texel), blue stays
// 128; through the mask the pixel goes that share of the way from the
// picture's own, and blended it goes that share of the way from the grey under it.
TEST_F(MovedPicturePixels, EachShaderReadsThePictureWhereItsFormulaSays) {
  const std::vector<uint32_t> picture = MovedPositionPicture();
  for (const MovedCase& c : MovedCases())
    for (const MovedDraw& draw : kMovedDraws) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << draw.technique << (draw.halfMask ? ", half mask" : ""));
      Effect effect(*device_, c.description());
      c.set(effect);
      const std::vector<uint32_t> got = Draw(effect, draw, picture);
      const double m = draw.halfMask ? kMovedHalf : 1.0, blend = draw.over ? m : 1.0;
      ExpectPixels(
          got,
          [&](MovedUv uv) {
            const MovedUv from = c.source(uv);
            const double own[3] = {4 * MovedTexel(uv.x), 4 * MovedTexel(uv.y), 128};
            const double moved[3] = {4 * MovedTexel(from.x), 4 * MovedTexel(from.y), 128};
            std::vector<double> want(4);
            for (int k = 0; k < 3; ++k)
              want[size_t(k)] = (own[k] + (moved[k] - own[k]) * m) * blend + kMovedUnder * (1 - blend);
            want[3] = draw.over ? -1 : 255 * m;
            return want;
          },
          2.5);
    }
}

// The clouds read their picture's red, c, where the row's distance narrows
// and squeezes it, flipped, shifted, scaled and drifted; tint from the first
// colour to the second by c and cover clamp((c + density) x threshold -
// (threshold - 1)), times the mask; both techniques blend by that cover.
TEST_F(MovedPicturePixels, CloudsTintAndCoverByTheirPictureWhereTheirFormulaReadsIt) {
  const std::vector<uint32_t> cloud = MovedCloudPicture();
  for (const bool mirrored : {false, true})
    for (const MovedDraw& draw : kMovedDraws) {
      SCOPED_TRACE(testing::Message() << (mirrored ? "mirrored, " : "") << draw.technique
                                      << (draw.halfMask ? ", half mask" : ""));
      Effect effect(*device_, CloudEffect());
      const float scale[4] = {0.9f, 0.6f, 0, 0}, k1[3] = {1, 0, 0.2f}, k2[3] = {0, 1, 0.6f}, drift[2] = {0.05f, 0.15f},
                  maskShift[4] = {0.5f, 0.25f, 1, 0};
      const float shift[4] = {1, mirrored ? -1.0f : 1.0f, 0, mirrored ? 1.0f : 0.05f};
      effect.SetFloatArray("Scale", scale, 4);
      effect.SetFloat("Threshold", 2);
      effect.SetFloat("Density", 0.1f);
      effect.SetFloatArray("ColorK1", k1, 3);
      effect.SetFloatArray("ColorK2", k2, 3);
      effect.SetFloatArray("Velocity", drift, 2);
      effect.SetFloatArray("mask_tex_shift", maskShift, 4);
      effect.SetFloat("PX_Transform", 0.6f);
      effect.SetFloat("PY_TransformH", 1.2f);
      effect.SetFloat("PY_TransformZ", 0.5f);
      effect.SetFloatArray("tex_shift", shift, 4);
      const std::vector<uint32_t> got = Draw(effect, draw, cloud);
      const double m = draw.halfMask ? kMovedHalf : 1.0;
      ExpectPixels(
          got,
          [&](MovedUv uv) {
            const double far = 1 - uv.y;
            const double x = (uv.x - 0.5) * (1 - 0.6 * far) + 0.5, y = uv.y * 1.2 / (1 + 0.5 * far);
            const double px = x, py = mirrored ? 1 - y : y + 0.05;
            // Inside the picture, away from where it repeats: a plain ramp.
            const double tx = (px * 0.9 + 0.05) * kMovedSize - 0.5, ty = (py * 0.6 + 0.15) * kMovedSize - 0.5;
            const double c = (2 * tx + 2 * ty) / 255;
            const double cover = std::clamp((c + 0.1) * 2 - 1, 0.0, 1.0) * m;
            const double tint[3] = {1 - c, c, 0.2 + 0.4 * c};
            std::vector<double> want(4);
            for (int k = 0; k < 3; ++k) want[size_t(k)] = 255 * tint[k] * cover + kMovedUnder * (1 - cover);
            want[3] = -1;
            return want;
          },
          2.5);
    }
}

}  // namespace
}  // namespace zor
