#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <memory>
#include <vector>

#include "core/io/stored_item.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "core/zor_string.h"
#include "platform/effects/effect.h"
#include "player/show/scene_object.h"
#include "player/render/slide_renderer.h"

namespace zor {

// One slide: its timing, its renderer and two lists of scene objects, which it
// turns into render objects once (preparation) and then drives.
class TQ_SlideContainer : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_SlideContainer";
  static constexpr uint32_t kVersion = 6;
  static constexpr int32_t kTimed = 0;
  static constexpr int32_t kStay = 1;
  static constexpr uint32_t kDefaultCycleLength = 1000;

  TQ_SlideContainer() = default;
  ~TQ_SlideContainer() override;

  // The body after the header the show reads.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // Builds the render objects (sharing one among objects of equal GUID in the
  // first list), noting the effects they take, and drops the stored objects.
  void Prepare();
  // Makes, before the slide's first frame is due, what that frame would
  // otherwise make: the renderer's off-screen targets and picture, then the
  // targets of the objects it draws (SlideDrawItem::PrepareAhead), then the
  // programs of the effects its objects took, one after the other until
  // `deadline` (at least one a call), so that a caller spreads them over the
  // frames of the slide before. True when it finds nothing left to make; a
  // lost device has the targets made again. An object that can be
  // rehearsed (SlideDrawItem::CanRehearse) is, in its step, drawn under the
  // device's rehearsal as the slide's first frame draws it, so that the
  // device builds what that draw needs, its programs too; the last object
  // the frame draws is followed by `frameEnd`, what the show draws over every
  // slide, and by the next frame's picture. A slide that holds no object
  // rehearses its frame whole when its renderer can be rehearsed
  // (TQ_2D_Light::CanRehearse). The programs come last: an effect has one
  // for every technique and pass it holds, most of which the first frame
  // does not draw, and where the driver keeps no compiled shaders each takes
  // a step of its own (dozens on a slide of three lights), which the
  // rehearsals would wait for.
  using FrameEnd = std::function<void(TQ_2D_Light&)>;
  bool PrepareAhead(std::chrono::steady_clock::time_point deadline, const FrameEnd& frameEnd = {});
  // Left behind for another slide, this one hands its renderer's off-screen
  // targets to `later` (the slide that comes after the one entered) or lets
  // them go, and is prepared afresh before its next entry.
  void HandTargetsTo(TQ_SlideContainer& later);
  bool HoldsTargets() const { return renderer && renderer->HoldsTargets(); }
  void Render(const RenderObjList& list);
  void SetFitMode(int32_t mode);
  void SetObjectsActive(bool active);
  void OnLostDevice();

  // Seconds from the start of the slide until it ends by itself.
  float Length() const { return (fadeOut.value + show.value) + fadeIn.value; }
  TQ_2D_Light* Renderer() const { return renderer.Get(); }

  MediaParamT<int32_t> mode{kTimed};
  MediaParamT<float> fadeIn{1.0f};
  MediaParamT<float> fadeOut{1.0f};
  MediaParamT<float> show{10.0f};
  MediaParamT<int32_t> slideValue{0};
  MediaParamTB<zor_string> name;
  TQ_SafePtr<TQ_2D_Light> renderer;
  RenderObjList firstRender;
  RenderObjList secondRender;
  std::vector<std::unique_ptr<TQ_ABObj_Constructor>> firstObjects;
  std::vector<std::unique_ptr<TQ_ABObj_Constructor>> secondObjects;

 private:
  class HeldAcrossRehearsal;
  // Rehearses the draw of items[i] (the list in the order the slide holds
  // it) and, for the frame's last, `frameEnd` and the next picture, where
  // the frame draws every object straight into the back buffer; an object
  // that cannot be rehearsed is drawn through its stand-in
  // (SlideDrawItem::StandIn), where it has one.
  // Where the frame draws through off-screen passes, the object alone would
  // not meet the targets, backgrounds and blending the passes give it: once
  // the last object is made ahead, and every object can be rehearsed or has
  // a stand-in, the whole frame is, then `frameEnd` and the next picture.
  // (A group's members have no place in the frame's walk of the slide's own
  // list: a frame that expands one is rehearsed only when every member can
  // be.)
  void RehearseDraw(std::vector<SlideDrawItem*> items, size_t i, const FrameEnd& frameEnd);
  void RehearseFrame(const std::vector<SlideDrawItem*>& items, const FrameEnd& frameEnd);
  // The frame of the slide's list `items`, each in place of the object it
  // stands for.
  void RenderItems(const std::vector<SlideDrawItem*>& items);
  static std::vector<SlideDrawItem*> ItemsOf(const RenderObjList& list);

  std::vector<std::shared_ptr<Effect>> effects_;  // taken by the render objects as they were made
  // What PrepareAhead has made: 0 nothing, then 1 + i once the renderer's
  // targets and the programs of the effects before the i-th are made, then
  // 1 + effects + j once the targets of the drawn objects before the j-th are.
  size_t ahead_ = 0;
};

}  // namespace zor
