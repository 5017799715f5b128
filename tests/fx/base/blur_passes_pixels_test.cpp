// The blur effect's passes drawn one by one on the OpenGL device, headless, as
// the player draws them: a quad over the whole target, placed in clip space
// half a pixel up and left as the render context's projection places it,
// reading a texture of the target's size. Every pixel's sample point is then
// the middle of its own texel; the expected pictures are worked out from that
// and from a Gaussian of deviation half the reach over the texels out to the
// reach, the picture mirrored beyond its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fx/effects/blure_fx.h"
#include "platform/effects/effect.h"
#include "tests/support/gl_device_fixture.h"

namespace zor {
namespace {

using gfx::testing::GlDeviceTest;

constexpr int kBlurW = 48, kBlurH = 24;
// The 8-bit targets between passes and the filtered reads' 8-bit weights.
constexpr double kBlurTolerance = 2.0;

// A grey level per texel, row by row.
using BlurPlane = std::vector<double>;

// Texel `i` of a picture `n` texels long, mirrored beyond its edges.
int BlurMirroredTexel(int i, int n) {
  if (i < 0) i = -1 - i;
  return i >= n ? 2 * n - 1 - i : i;
}

double BlurTexel(const BlurPlane& p, int x, int y) {
  return p[size_t(BlurMirroredTexel(y, kBlurH)) * kBlurW + size_t(BlurMirroredTexel(x, kBlurW))];
}

// One blur pass along x (or y): the Gaussian over the texels at distances
// 0, 1, 2, ... up to `reach` from the pixel's own; rounded as the target
// stores it. A reach of 0 leaves the picture as it is.
BlurPlane BlurPassOf(const BlurPlane& in, bool alongX, double reach) {
  std::vector<double> weights;  // of the texels k away, k = 0, 1, ...
  for (int k = 0; k == 0 || k <= reach + 1e-9; ++k)
    weights.push_back(reach > 0 ? std::exp(-2.0 * k * k / (reach * reach)) : 1.0);
  double total = weights[0];
  for (size_t k = 1; k < weights.size(); ++k) total += 2 * weights[k];
  BlurPlane out(in.size());
  for (int y = 0; y < kBlurH; ++y)
    for (int x = 0; x < kBlurW; ++x) {
      double sum = weights[0] * BlurTexel(in, x, y);
      for (int k = 1; k < int(weights.size()); ++k)
        for (int d : {-k, k}) sum += weights[size_t(k)] * (alongX ? BlurTexel(in, x + d, y) : BlurTexel(in, x, y + d));
      out[size_t(y) * kBlurW + x] = std::round(sum / total);
    }
  return out;
}

// White bars one texel wide on black: a column at x = 20 and a row at y = 11,
// and a second column at the left edge, whose blur meets the mirror.
BlurPlane BlurBars() {
  BlurPlane p(size_t(kBlurW) * kBlurH, 0.0);
  for (int y = 0; y < kBlurH; ++y)
    for (int x = 0; x < kBlurW; ++x)
      if (x == 20 || x == 1 || y == 11) p[size_t(y) * kBlurW + x] = 255;
  return p;
}

class BlurPassesPixels : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    blur_ = std::make_shared<Effect>(*device_, BlureFxEffect());
  }

  std::shared_ptr<gfx::Texture> Target() {
    return device_->CreateTexture(kBlurW, kBlurH, 1, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8,
                                  gfx::D3DPOOL_DEFAULT);
  }
  std::shared_ptr<gfx::Texture> Grey(const BlurPlane& p) {
    std::vector<uint32_t> argb;
    for (double v : p) argb.push_back(0xFF000000u | uint32_t(v) * 0x010101u);
    return MakeTexture(kBlurW, kBlurH, argb);
  }
  // Draws `technique` reading `source` into `target`, first cleared to `clear`.
  void Draw(const char* technique, const std::shared_ptr<gfx::Texture>& source,
            const std::shared_ptr<gfx::Texture>& target, uint32_t clear = 0) {
    device_->SetRenderTarget(0, target->GetSurfaceLevel(0));
    device_->SetDepthStencilSurface(nullptr);
    device_->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, clear, 1.0f, 0);
    blur_->SetTechnique(technique);
    blur_->SetTexture("Background", source);
    struct Vertex {
      float x, y, z, u, v;
    };
    // Half a pixel left (x) and up (y, up in clip space).
    const float l = -1 - 1.0f / kBlurW, r = 1 - 1.0f / kBlurW, t = 1 + 1.0f / kBlurH, b = -1 + 1.0f / kBlurH;
    const Vertex quad[4] = {{l, t, 0, 0, 0}, {r, t, 0, 1, 0}, {l, b, 0, 0, 1}, {r, b, 0, 1, 1}};
    device_->SetFVF(gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1);
    const uint32_t passes = blur_->Begin();
    for (uint32_t p = 0; p < passes; ++p) {
      blur_->BeginPass(p);
      device_->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
      blur_->EndPass();
    }
    blur_->End();
  }
  // The vertical pass, then the horizontal one, as the effect draws them.
  std::shared_ptr<gfx::Texture> Blur(const char* technique, float radius, const BlurPlane& picture) {
    const auto source = Grey(picture), first = Target(), second = Target();
    blur_->SetFloat("Radius", radius);
    const float vertical[2] = {0, 1.0f / kBlurH}, horizontal[2] = {1.0f / kBlurW, 0};
    blur_->SetFloatArray("PixelSize", vertical, 2);
    Draw(technique, source, first);
    blur_->SetFloatArray("PixelSize", horizontal, 2);
    Draw(technique, first, second);
    return second;
  }
  // Every pixel's channel at `shift` against `want`, in the columns `checked` keeps.
  void ExpectChannel(const std::shared_ptr<gfx::Texture>& target, int shift, const BlurPlane& want,
                     bool (*checked)(int x) = [](int) { return true; }) {
    const std::vector<uint32_t> got = Pixels(target->GetSurfaceLevel(0).get());
    int wrong = 0;
    for (int y = 0; y < kBlurH; ++y)
      for (int x = 0; x < kBlurW; ++x) {
        if (!checked(x)) continue;
        const double g = double(got[size_t(y) * kBlurW + x] >> shift & 0xFF), w = want[size_t(y) * kBlurW + x];
        if (std::abs(g - w) > kBlurTolerance && ++wrong <= 5)
          ADD_FAILURE() << "at " << x << "," << y << ": " << g << " want " << w;
      }
    EXPECT_EQ(wrong, 0);
  }
  // A mask of one colour over the whole target; 0 for none.
  void MaskOf(uint32_t argb) {
    blur_->SetTexture("Mask", argb ? MakeTexture(kBlurW, kBlurH, std::vector<uint32_t>(size_t(kBlurW) * kBlurH, argb))
                                   : nullptr);
  }

  std::shared_ptr<Effect> blur_;
};

// Both passes: the Gaussian along each axis in turn, reaches on a tap, past
// the fourteen taps a side that the fetches reach texel by texel, and with
// a mask, whose coverage narrows "BlurPass" (none: the whole reach).
TEST_F(BlurPassesPixels, BothPassesSpreadEachAxisByTheGaussianOfTheReach) {
  const struct {
    const char* technique;
    float radius;
    uint32_t mask;  // 0: none
    double reach;      // in texels, as it should come out
  } cases[] = {
      {"BlurPassBG", 4.0f, 0, 4.0},       {"BlurPassBG", 9.0f, 0, 9.0},          {"BlurPassBG", 13.0f, 0, 13.0},
      {"BlurPass", 9.0f, 0, 9.0},         {"BlurPass", 9.0f, 0xFFFFFFFF, 9.0},   {"BlurPass", 9.0f, 0xFF000000, 0},
      {"BlurPassBG", 0.0f, 0, 0},         {"BlurPassBG", 9.0f, 0xFF000000, 9.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.technique << " radius " << c.radius << " mask " << std::hex << c.mask);
    MaskOf(c.mask);
    const auto blurred = Blur(c.technique, c.radius, BlurBars());
    const BlurPlane want = BlurPassOf(BlurPassOf(BlurBars(), false, c.reach), true, c.reach);
    for (int shift : {0, 8, 16}) ExpectChannel(blurred, shift, want);
  }
}

// A mask white on the left half and black on the right: each pixel spreads
// by its own coverage, the whole reach on the left and none on the right,
// though pixels of both kinds are drawn side by side. The columns checked lie
// beyond the reach of the half-covered column between the halves.
TEST_F(BlurPassesPixels, EachPixelOfBlurPassSpreadsByItsOwnCoverage) {
  constexpr int kEdge = 24;  // the first black column of the mask
  constexpr double kReach = 9.0;
  std::vector<uint32_t> mask(size_t(kBlurW) * kBlurH);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = int(i % kBlurW) < kEdge ? 0xFFFFFFFFu : 0xFF000000u;
  blur_->SetTexture("Mask", MakeTexture(kBlurW, kBlurH, mask));
  // Pixel x samples the middle of texel x: covered up to kEdge - 1, bare from kEdge.
  auto byCoverage = [](const BlurPlane& covered, const BlurPlane& bare) {
    BlurPlane out(covered.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = int(i % kBlurW) < kEdge ? covered[i] : bare[i];
    return out;
  };
  const BlurPlane vertical = byCoverage(BlurPassOf(BlurBars(), false, kReach), BlurPassOf(BlurBars(), false, 0));
  const BlurPlane want = byCoverage(BlurPassOf(vertical, true, kReach), BlurPassOf(vertical, true, 0));
  const auto blurred = Blur("BlurPass", float(kReach), BlurBars());
  for (int shift : {0, 8, 16})
    ExpectChannel(blurred, shift, want, [](int x) { return x < kEdge - 10 || x >= kEdge; });
}

// A radius that grows past a tap's distance brings that tap in gradually, so
// that a pulsing radius never jumps: two columns just beyond the reach of the
// pixels between them, on the tap that comes next.
TEST_F(BlurPassesPixels, ARadiusJustPastATapChangesThePictureByNoMoreThanALevel) {
  for (const float reach : {4.0f, 9.0f}) {
    SCOPED_TRACE(reach);
    BlurPlane columns(size_t(kBlurW) * kBlurH, 0.0);
    for (int y = 0; y < kBlurH; ++y)
      for (const int x : {24 - int(reach) - 1, 24 + int(reach) + 1}) columns[size_t(y) * kBlurW + x] = 255;
    const std::vector<uint32_t> at = Pixels(Blur("BlurPassBG", reach, columns)->GetSurfaceLevel(0).get());
    const std::vector<uint32_t> past = Pixels(Blur("BlurPassBG", reach + 0.01f, columns)->GetSurfaceLevel(0).get());
    EXPECT_EQ(at[12 * kBlurW + 24] & 0xFF, 0u);  // the columns lie beyond the taps of the pixel between them
    for (size_t i = 0; i < at.size(); ++i) ASSERT_NEAR(int(at[i] & 0xFF), int(past[i] & 0xFF), 1) << i;
  }
}

// "FinalPass" lays the blurred picture over the target by the mask's
// coverage: wholly under a white mask, half under a half-transparent one,
// the target's own colour showing through the rest.
TEST_F(BlurPassesPixels, TheFinalPassBlendsTheBlurOverTheTargetByTheCoverage) {
  const uint32_t under = 0xFF0000C8;  // blue 200
  const struct {
    uint32_t mask;
    double coverage;
  } cases[] = {{0xFFFFFFFF, 1.0}, {0x80FFFFFF, 128.0 / 255}, {0xFF808080, 128.0 / 255}};
  const auto blurred = Blur("BlurPassBG", 4.0f, BlurBars());
  // The final pass reads each pixel's own texel of the blur.
  const BlurPlane read = BlurPassOf(BlurPassOf(BlurBars(), false, 4.0), true, 4.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.mask);
    MaskOf(c.mask);
    const auto target = Target();
    Draw("FinalPass", blurred, target, under);
    BlurPlane red(read.size()), blue(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
      red[i] = c.coverage * read[i];
      blue[i] = c.coverage * read[i] + (1 - c.coverage) * 200;
    }
    ExpectChannel(target, 16, red);
    ExpectChannel(target, 0, blue);
  }
}

}  // namespace
}  // namespace zor
