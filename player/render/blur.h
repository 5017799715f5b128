#pragma once
// Off-screen surfaces and the separable Gaussian blur that particle systems,
// their glow and shadow options and scene objects draw through.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/params/listeners.h"
#include "core/params/undo_ctrl.h"
#include "platform/device/d3d_types.h"
#include "platform/device/resource.h"
#include "player/device/frame_texture_set.h"
#include "player/document/losable.h"

namespace zor {

class RenderEffect;
class TQ_2D_Light;

// A render-target texture of a fixed size, made again on a reset after a loss
// or a change of size (RenewRenderTarget).
class ZOR_PrerenderSurface : public ZOR_LosableObj {
 public:
  void OnLostDevice() override { texture.reset(); }
  void OnResetDevice() override;

  uint32_t width = 0, height = 0;
  TextureRef texture;
  std::shared_ptr<gfx::Surface> savedTarget, savedDepth;
};

class ZOR_PrerenderEffect : public ZOR_LosableObj {
 public:
  uint32_t viewWidth = 0, viewHeight = 0;
  uint32_t blurWidth = 0, blurHeight = 0;
  std::shared_ptr<gfx::Surface> savedTarget, savedDepth;
  std::shared_ptr<RenderEffect> effect;

 protected:
  // The device's render target and depth surface, kept to restore.
  void SaveTarget();
  void RestoreTarget();
};

class ZOR_BlurEffect : public ZOR_PrerenderEffect {
 public:
  // Technique names of the owner's effect.
  static constexpr std::string_view kFirstVertical = "GaussianBlurVFirst";
  static constexpr std::string_view kVertical = "GaussianBlurV";
  static constexpr std::string_view kHorizontal = "GaussianBlurH";

  void OnLostDevice() override;
  void OnResetDevice() override { CreateTargets(); }

  // The targets at (100 - min(amount, 80)) percent of the followed size, at least 1 x 1.
  void ComputeSize();
  bool CreateTargets();
  // Makes the targets that are missing; true when both exist.
  bool IsReady();
  // Has the device take the targets there are now, not at their first draw.
  virtual void PreLoad() const;
  // Follows the render context's picture size; false while it has none.
  virtual bool ResizeToScreen();
  void OnAmountChanged();
  // The device renders into targetA, cleared, through a pushed view of its size.
  void Begin(TQ_2D_Light& renderer);
  // The blur; the result stays in targetA and the device target comes back.
  // Given `drawn`, the pixels of targetA that the draws since Begin can have
  // changed, each pass is kept to where the blur can have spread them (it
  // would leave the rest clear, as its clear does) and the answer is where
  // the result can be other than clear; nullopt where that is anywhere.
  std::optional<gfx::D3DRECT> Apply(TQ_2D_Light& renderer, int32_t repeats,
                                    std::optional<gfx::D3DRECT> drawn = std::nullopt);
  // As Apply, where only the texels within `needed` of the result are read:
  // each pass, and the caller's draw of the blur's source before it (within
  // the answer), is kept to the texels the passes after it read.
  gfx::D3DRECT NeededSource(int32_t repeats, const gfx::D3DRECT& needed) const;
  void ApplyWithin(TQ_2D_Light& renderer, int32_t repeats, const gfx::D3DRECT& needed);
  // One pass; its draw kept to `bounds` when given.
  void BlurPass(const TextureRef& destination, const TextureRef& source, TQ_2D_Light& renderer,
                std::string_view technique, std::optional<gfx::D3DRECT> bounds = std::nullopt);

  MediaParamT<uint32_t> amount;
  TextureRef targetA, targetB;

 protected:
  // ComputeSize and CreateTargets when the followed size is known.
  void ResizeTargets();

 private:
  // The passes in their order, each kept to what `bounds` answers when asked.
  void Passes(TQ_2D_Light& renderer, int32_t repeats, const std::function<std::optional<gfx::D3DRECT>()>& bounds);
};

// A blur that follows the picture size.
class ZOR_BlurSurface : public ZOR_BlurEffect {
 public:
  void OnResetDevice() override { ResizeTargets(); }
  void OnScreenResize() override { ResizeToScreen(); }

 private:
  SmartCalbackCtrl<ZOR_BlurEffect> on_amount_{&ZOR_BlurEffect::OnAmountChanged, this, &amount};
};

class ZOR_InnerGlowEffect : public ZOR_BlurEffect {
 public:
  void OnResetDevice() override { ResizeTargets(); }
  void OnScreenResize() override { ResizeToScreen(); }
  // Also the glow target, at the visible source size.
  bool ResizeToScreen() override;
  // Also the glow target.
  void PreLoad() const override;

  TextureRef glowTarget;
};

}  // namespace zor
