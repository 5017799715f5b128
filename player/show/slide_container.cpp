#include "player/show/slide_container.h"

#include <algorithm>
#include <optional>

#include "core/io/archive.h"
#include "core/random.h"
#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/document/view_settings.h"
#include "player/render/render_context.h"
#include "player/show/guid_map.h"
#include "player/show/render_object.h"

namespace zor {

TQ_SlideContainer::~TQ_SlideContainer() = default;

void TQ_SlideContainer::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version >= 5) {
    mode.LoadRaw(archive);
    fadeIn.LoadRaw(archive);
    fadeOut.LoadRaw(archive);
    show.LoadRaw(archive);
  } else {
    for (MediaParamT<float>* seconds : {&fadeIn, &fadeOut, &show}) {
      uint32_t whole = 0;
      archive.Read(whole);
      seconds->SetValue(static_cast<float>(whole));
    }
  }
  slideValue.LoadRaw(archive);
  name.LoadRaw(archive);
  uint32_t cycleLength = kDefaultCycleLength;
  if (version >= 3 && version <= 5) {
    archive.Read(cycleLength);
    if (version == 3) cycleLength *= 100;
  }
  renderer = TQ_SafePtr<TQ_2D_Light>(archive.ReadObject<TQ_2D_Light>());
  archive.ReadObjectList(firstObjects);
  if (version < 6)
    for (const auto& object : firstObjects)
      if (object && object->Timeline()) object->Timeline()->SetCycleLength(cycleLength);
  if (version >= 2) archive.ReadObjectList(secondObjects);
}

namespace {

// A list as stored: the objects not yet prepared, then the constructors of the
// render objects built from earlier ones.
void WriteObjects(TQ_IOF_Archive& archive, const std::vector<std::unique_ptr<TQ_ABObj_Constructor>>& stored,
                  const RenderObjList& built) {
  std::vector<const TQ_ABObj_Constructor*> all;
  for (const auto& object : stored)
    if (object) all.push_back(object.get());
  for (const auto& object : built)
    if (const auto* made = dynamic_cast<const TQ_ABObj*>(object.Get())) all.push_back(&made->Constructor());
  archive.Write(static_cast<uint32_t>(all.size()));
  for (const TQ_ABObj_Constructor* object : all) object->Save(archive);
}

}  // namespace

bool TQ_SlideContainer::Save(TQ_IOF_Archive& archive) const {
  if (!renderer) return false;  // a slide is not readable without its renderer
  archive.WriteLevelHeader(kStoredName, kVersion);
  mode.Save(archive);
  fadeIn.Save(archive);
  fadeOut.Save(archive);
  show.Save(archive);
  slideValue.Save(archive);
  name.Save(archive);
  renderer->Save(archive);
  WriteObjects(archive, firstObjects, firstRender);
  WriteObjects(archive, secondObjects, secondRender);
  return true;
}

void TQ_SlideContainer::Prepare() {
  // The effects the renderer and the render objects take: PrepareAhead makes
  // their programs, and a rehearsal puts their parameters back.
  TQ_DocResManager* document = CurrentDocument();
  if (document) document->NoteEffectsTaken(&effects_);
  if (renderer) {
    renderer->CreateDeviceObjects();
    renderer->MapPicture(QuadRect::FromSize(1.0f, 1.0f));
  }
  SetCurrentTimingDirectory(&GuidMap::Instance());
  GuidSharingMap sharing;
  for (const auto& object : firstObjects)
    if (object) object->GetOrCreateRenderObject(firstRender, sharing);
  for (const auto& made : firstRender) made->StartTimeline();
  for (const auto& object : secondObjects)
    if (object) secondRender.emplace_back(object->CreateRenderObject());
  if (document) document->NoteEffectsTaken(nullptr);
  firstObjects.clear();
  secondObjects.clear();
}

bool TQ_SlideContainer::PrepareAhead(std::chrono::steady_clock::time_point deadline, const FrameEnd& frameEnd) {
  std::vector<SlideDrawItem*> items;
  for (const auto& object : firstRender)
    if (object && !object->ExpandIntoDrawList(items)) items.push_back(object.Get());
  // A slide of its renderer alone takes one step: its frame's rehearsal.
  const bool alone = items.empty() && renderer && renderer->CanRehearse();
  const size_t drawn = 1 + (alone ? 1 : items.size());
  const size_t done = drawn + effects_.size();
  if (ahead_ == 0 && renderer) renderer->PrepareAhead();
  ahead_ = std::max<size_t>(ahead_, 1);
  TQ_2D_Light* const outer = PreparingRenderer();
  SetPreparingRenderer(renderer.Get());
  do {
    if (ahead_ < drawn) {
      const size_t i = ahead_++ - 1;
      if (alone) {
        RehearseFrame(ItemsOf(firstRender), frameEnd);
      } else {
        items[i]->PrepareAhead();
        RehearseDraw(items, i, frameEnd);
      }
    }
    while (ahead_ >= drawn && ahead_ < done && !effects_[ahead_ - drawn]->PrepareProgram()) ++ahead_;
  } while (ahead_ < done && std::chrono::steady_clock::now() < deadline);
  SetPreparingRenderer(outer);
  return ahead_ >= done;
}

namespace {

// How far into its slide a stand-in is played: two frames, in which its
// particles are born and its draws get something to draw. Every step more
// is paid by the slide playing meanwhile (a quarter of a second, 15 steps,
// made the worst early frames of the slides before up to twice as late).
constexpr float kStandInSeconds = 1.0f / 30.0f;

}  // namespace

// What a rehearsal leaves as it found it: the parameters of the effects the
// render objects took (shared with other objects and slides, whose next real
// draws meet what those draws left, not what the rehearsal left), the
// document's view and the mapping of the show's render context (a renderer
// that maps its picture as it draws, or an object that pops the view it
// pushed for its canvas, maps them through this slide's renderer, under the
// frames of the slide playing meanwhile) and the random sequence (a stand-in
// draws from it as it plays).
class TQ_SlideContainer::HeldAcrossRehearsal {
 public:
  explicit HeldAcrossRehearsal(const std::vector<std::shared_ptr<Effect>>& effects)
      : effects_(effects),
        view_(CurrentViewSettings()),
        stage_(CurrentRenderContext()),
        mapping_(stage_ ? RenderMapping(*stage_) : RenderMapping()),
        stageView_(stage_ ? *stage_->view : RenderContextView()),
        sequence_(RandState()) {
    for (const auto& effect : effects_) kept_.push_back(effect->Keep());
  }
  ~HeldAcrossRehearsal() {
    SRand(sequence_);
    CurrentViewSettings() = view_;
    if (stage_) {
      static_cast<RenderMapping&>(*stage_) = mapping_;
      *stage_->view = stageView_;
      stage_->PlaceBorderBars();
    }
    for (size_t k = 0; k < kept_.size(); ++k) effects_[k]->Restore(kept_[k]);
  }
  HeldAcrossRehearsal(const HeldAcrossRehearsal&) = delete;
  HeldAcrossRehearsal& operator=(const HeldAcrossRehearsal&) = delete;

 private:
  const std::vector<std::shared_ptr<Effect>>& effects_;
  std::vector<Effect::Settings> kept_;
  const DocViewSettings view_;
  RenderContext* const stage_;
  const RenderMapping mapping_;
  const RenderContextView stageView_;
  const uint32_t sequence_;
};

void TQ_SlideContainer::RehearseDraw(std::vector<SlideDrawItem*> items, size_t i, const FrameEnd& frameEnd) {
  gfx::Device* device = CurrentDeviceRecord().device;
  if (!device || !renderer) return;
  // Held from the first stand-in made or the first draw on: a step that
  // makes and draws nothing leaves nothing to put back.
  std::optional<HeldAcrossRehearsal> restored;
  std::vector<std::unique_ptr<SlideDrawItem>> standIns(items.size());
  // Whether items[k] can be drawn in the rehearsal, itself or through its stand-in.
  const auto drawable = [&](size_t k) {
    if (standIns[k] || items[k]->CanRehearse()) return true;
    if (!restored) restored.emplace(effects_);
    standIns[k] = items[k]->StandIn(kStandInSeconds);
    if (standIns[k]) items[k] = standIns[k].get();
    return standIns[k] != nullptr;
  };
  // With a pass, or a reader of the composed picture, objects draw into
  // off-screen targets whose states are not the back buffer's.
  const auto passes = [&] {
    return renderer->NeedsPass() || std::any_of(items.begin(), items.end(), [](SlideDrawItem* item) {
             return item->NeedsPass() || item->ReadsComposedBackground();
           });
  };
  if (!passes()) {
    if (!drawable(i)) return;
    // A stand-in may need a pass its object does not ask for before it has played.
    if (passes()) return;
    if (!restored) restored.emplace(effects_);
    TQ_2D_Light& slide = *renderer;
    device->Rehearse([&] {
      slide.DrawAlone(*items[i]);
      // The frame walks its list from the back: the first object is drawn last.
      if (i == 0 && frameEnd) {
        frameEnd(slide);
        // The next frame's picture meets the states this frame leaves.
        slide.DrawBackground(0);
      }
    });
    return;
  }
  if (i + 1 < items.size()) return;
  // The frame walks the slide's own list, which a group expands: its
  // members' stand-ins have no place in it.
  const bool expanded = items.size() != firstRender.size() ||
                        !std::equal(items.begin(), items.end(), firstRender.begin(),
                                    [](SlideDrawItem* item, const auto& object) { return item == object.Get(); });
  if (expanded) {
    if (std::all_of(items.begin(), items.end(), [](SlideDrawItem* item) { return item->CanRehearse(); }))
      RehearseFrame(ItemsOf(firstRender), frameEnd);
    return;
  }
  for (size_t k = 0; k < items.size(); ++k)
    if (!drawable(k)) return;
  RehearseFrame(items, frameEnd);
}

void TQ_SlideContainer::RehearseFrame(const std::vector<SlideDrawItem*>& items, const FrameEnd& frameEnd) {
  gfx::Device* device = CurrentDeviceRecord().device;
  if (!device || !renderer) return;
  const HeldAcrossRehearsal restored(effects_);
  TQ_2D_Light& slide = *renderer;
  // The walk moves the renderer's targets, views and pass state on, and maps
  // the views into the render context: the show's one context maps the slide
  // playing now, so the walk maps a context of its own, and the renderer's
  // state is put back after.
  RenderTargetPair& targets = slide.targets;
  const TextureRef held[] = {targets.current, targets.textures[0], targets.textures[1], targets.spare};
  const int32_t index = targets.index;
  const FitMode fitMode = slide.fitMode;
  const TextureRef currentTarget = slide.currentTarget;
  const QuadRect viewQuad = slide.viewQuad;
  const auto viewStack = slide.viewStack;
  {
    const OffStageRenderContext offStage;
    device->Rehearse([&] {
      slide.SetDrawStates();
      RenderItems(items);
      if (frameEnd) frameEnd(slide);
      slide.DrawBackground(0);
    });
  }
  slide.viewStack = viewStack;
  slide.viewQuad = viewQuad;
  slide.currentTarget = currentTarget;
  slide.fitMode = fitMode;
  targets.index = index;
  targets.current = held[0], targets.textures[0] = held[1], targets.textures[1] = held[2], targets.spare = held[3];
}

void TQ_SlideContainer::HandTargetsTo(TQ_SlideContainer& later) {
  if (renderer) renderer->GiveTargetsTo(later.renderer.Get());
  ahead_ = 0;
}

std::vector<SlideDrawItem*> TQ_SlideContainer::ItemsOf(const RenderObjList& list) {
  std::vector<SlideDrawItem*> items;
  for (const auto& object : list) items.push_back(object.Get());
  return items;
}

void TQ_SlideContainer::Render(const RenderObjList& list) { RenderItems(ItemsOf(list)); }

void TQ_SlideContainer::RenderItems(const std::vector<SlideDrawItem*>& items) {
  if (!renderer) return;
  int32_t passes = 0;
  for (auto it = items.rbegin(); it != items.rend(); ++it) passes += (*it)->NeedsPass();
  if (renderer->NeedsPass()) ++passes;
  if (passes > 0) {
    if (gfx::Device* device = CurrentDeviceRecord().device)
      device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    renderer->BeginFrame();
  }
  renderer->DrawBackground(0);
  renderer->RenderObjects(items, passes);
}

void TQ_SlideContainer::SetFitMode(int32_t fitMode) {
  if (renderer) renderer->SetFitMode(static_cast<FitMode>(fitMode));
}

void TQ_SlideContainer::SetObjectsActive(bool active) {
  for (const auto& object : secondRender) object->SetActive(active);
  for (const auto& object : firstRender) object->SetActive(active);
}

void TQ_SlideContainer::OnLostDevice() {
  ahead_ = 0;
  for (const auto& object : firstRender) object->DataOnLostDevice();
  if (renderer) renderer->OnLostDevice();
}

}  // namespace zor
