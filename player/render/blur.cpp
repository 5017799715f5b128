/*
 * Blurs what a caller draws by passing it back and forth between two reduced render targets. Begin
 * saves the device's target and aims drawing at targetA; the caller draws, then Apply or
 * ApplyWithin runs the passes, which end by restoring the target and popping the view. The picture
 * size and the blur amount together set the size of both targets, so a change to either has to
 * renew them.
 */
#include "player/render/blur.h"

#include <algorithm>
#include <functional>

#include "platform/device/device.h"
#include "platform/effects/blur_effect.h"
#include "player/device/render_targets.h"
#include "player/render/draw_bounds.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

// The followed size: the render context's picture size.
bool PictureSize(uint32_t& w, uint32_t& h) {
  const RenderContext* context = CurrentRenderContext();
  // Negative sizes become 0 before the conversion, because an unsigned integer can't hold them. A
  // size below 1 truncates to 0 and counts as no size.
  w = context ? uint32_t(std::max(context->pictureSize.x, 0.0f)) : 0;
  h = context ? uint32_t(std::max(context->pictureSize.y, 0.0f)) : 0;
  return w != 0 && h != 0;
}

}  // namespace

void ZOR_PrerenderSurface::OnResetDevice() { RenewRenderTarget(texture, width, height); }

void ZOR_PrerenderEffect::SaveTarget() { SaveDeviceTarget(savedTarget, savedDepth); }

void ZOR_PrerenderEffect::RestoreTarget() { RestoreDeviceTarget(savedTarget, savedDepth); }

void ZOR_BlurEffect::OnLostDevice() {
  targetA.reset();
  targetB.reset();
}

void ZOR_BlurEffect::ComputeSize() {
  // The cap keeps at least 20 percent: an amount of 95 counts as 80, so k is 20 and a view 1920
  // wide gives 384. The products are taken in 64 bits so that they can't wrap.
  const uint32_t k = 100 - std::min(amount.value, 80u);
  blurWidth = std::max(uint32_t(double(uint64_t(viewWidth) * k) / 100.0), 1u);
  blurHeight = std::max(uint32_t(double(uint64_t(viewHeight) * k) / 100.0), 1u);
}

bool ZOR_BlurEffect::CreateTargets() {
  if (blurWidth == 0 || blurHeight == 0) return false;
  RenewRenderTarget(targetA, blurWidth, blurHeight);
  RenewRenderTarget(targetB, blurWidth, blurHeight);
  return true;
}

void ZOR_BlurEffect::ResizeTargets() {
  if (viewWidth == 0 || viewHeight == 0) return;
  ComputeSize();
  CreateTargets();
}

void ZOR_BlurEffect::OnAmountChanged() {
  ComputeSize();
  OnLostDevice();
  CreateTargets();
}

void ZOR_BlurEffect::Begin(TQ_2D_Light& renderer) {
  // The save has to come first, or targetA itself would be what is restored. The effect holds one
  // saved pair, so a Begin needs its Apply or ApplyWithin before the next Begin.
  SaveTarget();
  RenderIntoTexture(targetA);
  renderer.PushView(int32_t(blurWidth), int32_t(blurHeight), FitTarget);
  ClearTarget(0x00000000);
}

void ZOR_BlurEffect::BlurPass(const TextureRef& destination, const TextureRef& source, TQ_2D_Light& renderer,
                              std::string_view technique, std::optional<gfx::D3DRECT> bounds) {
  RenderIntoTexture(destination);
  // Clearing ahead of the effect test leaves a clear result, not an older picture, when there is
  // no effect.
  ClearTarget(0x00000000);
  if (!effect) return;
  effect->SetTexture("Texture", source);
  effect->SetTechnique(technique);
  // The picture's quad over a target of the pass's size: each target pixel
  // reads the middle of its own texel (the render context's projection), as
  // the blur's point-sampled taps expect.
  const gfx::ScopedDrawBounds hint(renderer.Device(), bounds);
  renderer.DrawTexStrip(renderer.GetScreenQuad(), effect.get());
}

void ZOR_BlurEffect::Passes(TQ_2D_Light& renderer, int32_t repeats,
                            const std::function<std::optional<gfx::D3DRECT>()>& bounds) {
  if (effect) {
    effect->SetFloat("TexW", float(blurWidth));
    effect->SetFloat("TexH", float(blurHeight));
  }
  // The number of passes, 2 + 2 * repeats, is even, so the result lands back in targetA. bounds()
  // is asked once per pass and in drawing order, because the callers' lambdas change their state
  // at each call.
  BlurPass(targetB, targetA, renderer, kFirstVertical, bounds());
  BlurPass(targetA, targetB, renderer, kHorizontal, bounds());
  for (int32_t i = 0; i < repeats; ++i) {
    BlurPass(targetB, targetA, renderer, kVertical, bounds());
    BlurPass(targetA, targetB, renderer, kHorizontal, bounds());
  }
  RestoreTarget();
  renderer.PopView();
}

std::optional<gfx::D3DRECT> ZOR_BlurEffect::Apply(TQ_2D_Light& renderer, int32_t repeats,
                                                  std::optional<gfx::D3DRECT> drawn) {
  // Each pass spreads what is not clear by its reach, and a texel more for
  // a tap that rounds to the next one.
  Passes(renderer, repeats, [&] {
    // The captured rectangle keeps its growth from pass to pass: with repeats 1 each edge moves
    // out four times by kBlurReach + 1, up to the target's border. An empty one stays empty.
    if (drawn) drawn = GrowRect(*drawn, kBlurReach + 1, blurWidth, blurHeight);
    return drawn;
  });
  return drawn;
}

gfx::D3DRECT ZOR_BlurEffect::NeededSource(int32_t repeats, const gfx::D3DRECT& needed) const {
  return GrowRect(needed, (2 + 2 * repeats) * (kBlurReach + 1), blurWidth, blurHeight);
}

void ZOR_BlurEffect::ApplyWithin(TQ_2D_Light& renderer, int32_t repeats, const gfx::D3DRECT& needed) {
  int32_t after = 2 + 2 * repeats;
  Passes(renderer, repeats, [&] {
    // The decrement comes before the use: with repeats 1 the four passes grow `needed` by 3, 2, 1
    // and 0 steps, so the last covers `needed` alone. NeededSource's 4 steps cover what the first
    // pass reads.
    return std::optional(GrowRect(needed, --after * (kBlurReach + 1), blurWidth, blurHeight));
  });
}

bool ZOR_BlurEffect::IsReady() {
  if (!targetA || !targetB) CreateTargets();
  return targetA && targetB;
}

void ZOR_BlurEffect::PreLoad() const {
  PreLoadTarget(targetA);
  PreLoadTarget(targetB);
}

bool ZOR_BlurEffect::ResizeToScreen() {
  if (!PictureSize(viewWidth, viewHeight)) return false;
  ResizeTargets();
  return true;
}

void ZOR_InnerGlowEffect::PreLoad() const {
  ZOR_BlurEffect::PreLoad();
  PreLoadTarget(glowTarget);
}

bool ZOR_InnerGlowEffect::ResizeToScreen() {
  if (!ZOR_BlurEffect::ResizeToScreen()) return false;
  // The context needs no null test here: the base call succeeds only after PictureSize has found
  // one.
  const RenderContext* context = CurrentRenderContext();
  RenewRenderTarget(glowTarget, uint32_t(std::max(context->sourceSize.x, 0.0f)),
                    uint32_t(std::max(context->sourceSize.y, 0.0f)));
  return true;
}

}  // namespace zor
