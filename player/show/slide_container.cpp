#include "player/show/slide_container.h"

#include <algorithm>

#include "core/io/archive.h"
#include "platform/device/device.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/document/view_settings.h"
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
  if (renderer) {
    renderer->CreateDeviceObjects();
    renderer->MapPicture(QuadRect::FromSize(1.0f, 1.0f));
  }
  SetCurrentTimingDirectory(&GuidMap::Instance());
  // The effects the render objects take, whose programs PrepareAhead makes.
  // A renderer's own effects are left to its first frame: the flame's heat
  // programs, made while the slide before it played, left every later frame
  // of that slide's lit water slower (40 -> 70 ms) on the software rasteriser.
  TQ_DocResManager* document = CurrentDocument();
  if (document) document->NoteEffectsTaken(&effects_);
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
  const size_t programs = 1 + effects_.size();
  // A slide of its renderer alone takes one step after the programs: its frame's rehearsal.
  const bool alone = items.empty() && renderer && renderer->CanRehearse();
  const size_t done = programs + (alone ? 1 : items.size());
  if (ahead_ == 0 && renderer) renderer->PrepareAhead();
  ahead_ = std::max<size_t>(ahead_, 1);
  TQ_2D_Light* const outer = PreparingRenderer();
  SetPreparingRenderer(renderer.Get());
  do {
    while (ahead_ < programs && !effects_[ahead_ - 1]->PrepareProgram()) ++ahead_;
    if (ahead_ >= programs && ahead_ < done) {
      const size_t i = ahead_++ - programs;
      if (alone) {
        RehearseFrame(frameEnd);
      } else {
        items[i]->PrepareAhead();
        if (items[i]->CanRehearse()) RehearseDraw(items, i, frameEnd);
      }
    }
  } while (ahead_ < done && std::chrono::steady_clock::now() < deadline);
  SetPreparingRenderer(outer);
  return ahead_ >= done;
}

void TQ_SlideContainer::RehearseDraw(const std::vector<SlideDrawItem*>& items, size_t i, const FrameEnd& frameEnd) {
  gfx::Device* device = CurrentDeviceRecord().device;
  if (!device || !renderer) return;
  // With a pass, or a reader of the composed picture, objects draw into
  // off-screen targets whose states are not the back buffer's.
  bool passes = renderer->NeedsPass();
  for (SlideDrawItem* item : items) passes = passes || item->NeedsPass() || item->ReadsComposedBackground();
  if (passes) {
    const bool all = std::all_of(items.begin(), items.end(), [](SlideDrawItem* item) { return item->CanRehearse(); });
    if (all && i + 1 == items.size()) RehearseFrame(frameEnd);
    return;
  }
  TQ_2D_Light& slide = *renderer;
  Rehearse(*device, [&] {
    slide.DrawAlone(*items[i]);
    // The frame walks its list from the back: the first object is drawn last.
    if (i == 0 && frameEnd) {
      frameEnd(slide);
      // The next frame's picture meets the states this frame leaves.
      slide.DrawBackground(0);
    }
  });
}

void TQ_SlideContainer::RehearseFrame(const FrameEnd& frameEnd) {
  gfx::Device* device = CurrentDeviceRecord().device;
  if (!device || !renderer) return;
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
    Rehearse(*device, [&] {
      slide.SetDrawStates();
      Render(firstRender);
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

void TQ_SlideContainer::Rehearse(gfx::Device& device, const std::function<void()>& draws) {
  std::vector<Effect::Settings> kept;
  for (const auto& effect : effects_) kept.push_back(effect->Keep());
  const DocViewSettings view = CurrentViewSettings();
  device.Rehearse(draws);
  CurrentViewSettings() = view;
  for (size_t k = 0; k < kept.size(); ++k) effects_[k]->Restore(kept[k]);
}

void TQ_SlideContainer::HandTargetsTo(TQ_SlideContainer& later) {
  if (renderer) renderer->GiveTargetsTo(later.renderer.Get());
  ahead_ = 0;
}

void TQ_SlideContainer::Render(const RenderObjList& list) {
  if (!renderer) return;
  int32_t passes = 0;
  for (auto it = list.rbegin(); it != list.rend(); ++it) passes += (*it)->NeedsPass();
  if (renderer->NeedsPass()) ++passes;
  if (passes > 0) {
    if (gfx::Device* device = CurrentDeviceRecord().device)
      device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    renderer->BeginFrame();
  }
  renderer->DrawBackground(0);
  std::vector<SlideDrawItem*> items;
  for (const auto& object : list) items.push_back(object.Get());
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
