#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_rectangle.h"
#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"
#include "player/device/render_targets.h"

namespace zor {

// A copy of the picture drawn so far, or of another object's drawing, shifted
// (and mirrored) through the mask.
class TQ_BackgroundCopy final : public FxKind<TQ_BackgroundCopy, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BackgroundCopy";
  static constexpr uint32_t kVersion = 2;
  static constexpr uint32_t kEffectId = 75;
  static constexpr std::string_view kEffectFamily = "TQ_BackgroundCopy";

  TQ_BackgroundCopy();

  bool Save(TQ_IOF_Archive& archive) const override;
  // The source object from version 2; older copies copy the picture.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  void OnResetDevice() override;
  void OnLostDevice() override { copyTarget.Release(); }
  // The base set-up, then the copy target.
  void CreateDeviceObjects(const TextureRef& mask) override;
  // With a source object, draws it into the copy target first (a target lost
  // with the device is made again; without one the copy is skipped). A copy
  // met again while its own source draws draws nothing there, so copies that
  // name themselves or each other end.
  void Render(TQ_2D_Light& renderer) override;
  // The source object's draw is part of the copy's: it can be rehearsed
  // when the source's can.
  bool CanRehearse() const override;
  // The copy target, taken by the device when there is a source object to draw into it.
  void PrepareAhead() override;
  bool FollowsOriginOffset() const override { return true; }

  // The edges are stored only; the anchor is the shift in picture pixels.
  MediaRectangle sourceRect;
  // Add a whole picture to "offset" y, or x: the copy mirrors.
  MediaParamT<int32_t> verticalFlag{0};
  MediaParamT<int32_t> horizontalFlag{0};
  // The render object copied; the null GUID copies the picture drawn so far.
  MediaParamT<Guid> sourceObject;
  RenderTargetPair copyTarget;

 private:
  friend class FxKind<TQ_BackgroundCopy, TQ_FX_Constructor>;
  TQ_BackgroundCopy(const TQ_BackgroundCopy& source);

  // The source object drawn into the copy target; null when there is none.
  TextureRef CopySource(TQ_2D_Light& renderer);

  bool copying_ = false;
  mutable bool asking_ = false;
};

// "Main" and "MainFX": the picture at the coordinate moved by "offset", read
// with mirror addressing.
std::shared_ptr<const EffectDescription> BackgroundCopyEffect();

}  // namespace zor
