#include "player/show/slide_show.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/chrono/chrono_clock.h"
#include "core/io/archive.h"
#include "platform/device/device.h"
#include "platform/framework/large_blocks.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/quad_mesh.h"
#include "player/render/render_context.h"
#include "player/show/render_object.h"

namespace zor {
namespace {

TQ_SlideShow_Light* playing = nullptr;

// A fade value outside 0..1 (a time before the slide's start, a fade of length
// 0) would wrap when it becomes the quad's alpha byte; NaN counts as clear.
float ClampFade(float a) { return a > 1.0f ? 1.0f : (a >= 0.0f ? a : 0.0f); }

constexpr float kTrimInterval = 1.0f;
// How long a frame may spend making what the next slide's first frame needs:
// a quarter of a 60 Hz frame, as the device's uploads after a frame.
constexpr std::chrono::microseconds kAheadBudget{4000};

// The screen-covering black quad of the fades.
std::unique_ptr<QuadMesh> MakeFadeQuad() {
  QuadRect screen;
  screen.SetFullBackBuffer();
  auto quad = std::make_unique<QuadMesh>();
  quad->SetScreenColoredRect(screen, 0);
  return quad;
}

// The show's own draws over a slide: the border bars, then the fade.
void DrawBordersAndFade(TQ_2D_Light& renderer, const QuadMesh* fade) {
  renderer.DrawBorders();
  if (fade) renderer.DrawScreenColored(fade);
}

}  // namespace

TQ_SlideShow_Light::TQ_SlideShow_Light() = default;

TQ_SlideShow_Light::~TQ_SlideShow_Light() {
  if (playing == this) playing = nullptr;
  // Render objects may hold the document's media: they go first.
  current_.Release();
  slides.clear();
  playlist.clear();
  document_.reset();
  // Last: the slides' border bars live in it (its destructor empties slot A).
  context_.Release();
}

TQ_SlideShow_Light* TQ_SlideShow_Light::Playing() { return playing; }

std::unique_ptr<TQ_SlideShow_Light> TQ_SlideShow_Light::Read(TQ_IOF_Archive& archive) {
  const uint32_t version = archive.ReadLevelHeader();
  auto root = std::make_unique<TQ_SlideShow_Light>();
  archive.ReadObjectVector(root->slides);
  // Smallest entry: header (8), empty name (4), empty named-data record (8).
  const uint32_t entries = archive.ReadCount(20);
  for (uint32_t i = 0; i < entries; ++i) root->playlist.emplace_back(TQ_AudioFile::Read(archive));
  if (version >= 2) root->showFlag.LoadRaw(archive);
  return root;
}

bool TQ_SlideShow_Light::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.WriteObjectVector(slides);
  archive.WriteObjectVector(playlist);
  showFlag.Save(archive);
  return true;
}

void TQ_SlideShow_Light::AdoptDocument(std::unique_ptr<TQ_DocResManager> document) {
  document_ = std::move(document);
  if (document_) document_->MakeCurrent();
}

void TQ_SlideShow_Light::AttachRenderContext(std::unique_ptr<RenderContext> context) {
  if (context) context_ = TQ_SafePtr<RenderContext>(std::move(context));
  if (context_) context_->MakeCurrent();
}

void TQ_SlideShow_Light::Update(float t) {
  if (ChronoClock* clock = CurrentChronoClock()) clock->Step(t);
  clock_ = t;
  if (slides.empty()) return;
  if (!transition_) {
    current_ = slides[0];
    start_time_ = t - slides[0]->fadeIn.value;  // the first slide shows without a fade-in
    ActivateCurrentSlide();
    transition_ = MakeFadeQuad();
    fade_ = 0.0f;
  } else if (slides.size() >= 2) {
    TQ_SlideContainer* slide = current_.Get();
    if (slide->mode.value != TQ_SlideContainer::kStay && t - start_time_ > slide->Length()) {
      if (slide->renderer) slide->renderer->PopView();
      slide->SetObjectsActive(false);
      SwitchTo(static_cast<uint32_t>(next_index_), t);
      slide = current_.Get();
    }
    const float e = t - start_time_;
    const float shown = slide->fadeIn.value + slide->show.value;
    float a = 0.0f;
    if (slide->fadeIn.value > e)
      a = (slide->fadeIn.value - e) / slide->fadeIn.value;
    else if (slide->mode.value != TQ_SlideContainer::kStay && e > shown)
      a = (e - shown) / slide->fadeOut.value;
    fade_ = ClampFade(a);
    transition_->SetScreenCornerAlpha(fade_, fade_, fade_, fade_);
  }
  TQ_SlideContainer& slide = *current_;
  const float e = t - start_time_;
  if (slide.renderer) slide.renderer->UpdateCamera(e);
  for (const auto& object : slide.firstRender) object->AdvanceTime(e);
  for (const auto& object : slide.secondRender) object->AdvanceTime(e);
  // A slide's first frame is due at once; the work that can wait comes in
  // the frames after it, one piece a frame.
  if (std::exchange(entered_, false)) return;
  if (std::exchange(trim_due_, false))
    ReturnFreePagesToSystem();
  else
    PrepareNextSlide();
}

void TQ_SlideShow_Light::PrepareNextSlide() {
  if (slides.size() < 2 || current_->mode.value == TQ_SlideContainer::kStay) return;
  slides[static_cast<uint32_t>(next_index_)]->PrepareAhead(std::chrono::steady_clock::now() + kAheadBudget,
                                                            [this](TQ_2D_Light& renderer) { EndFrame(&renderer); });
}

void TQ_SlideShow_Light::SwitchTo(uint32_t index, float start) {
  // The slide left behind freed its frame's blocks: their pages go back to the
  // system, at most once a second of the show (slides of no length switch on
  // every frame), and in the frame after the new slide's first (a walk of a
  // large heap takes milliseconds).
  if (!(start - start_time_ < kTrimInterval)) trim_due_ = true;
  TQ_SlideContainer* left = current_.Get();
  current_ = slides[index];
  start_time_ = start;
  next_index_ = index + 1 < slides.size() ? static_cast<int32_t>(index + 1) : 0;
  // The slides' off-screen targets are all of one size and only the current
  // slide draws: the slide left behind hands its own to the slide entered
  // when that holds none (one entered out of turn), else to the slide after
  // it, so that a show holds at most two slides' targets and, after its first
  // two slides, makes none.
  TQ_SlideContainer* later =
      current_->HoldsTargets() ? slides[static_cast<uint32_t>(next_index_)].Get() : current_.Get();
  if (left && left != current_.Get() && left != later) left->HandTargetsTo(*later);
  ActivateCurrentSlide();
}

void TQ_SlideShow_Light::ActivateCurrentSlide() {
  TQ_SlideContainer& slide = *current_;
  entered_ = true;
  const DeviceRecord& record = CurrentDeviceRecord();
  if (slide.renderer) {
    if (record.backBufferWidth != 0)
      slide.renderer->MapPicture(QuadRect::FromSize(static_cast<float>(record.backBufferWidth),
                                                    static_cast<float>(record.backBufferHeight)));
    slide.renderer->SetCameraActive(true);
  }
  for (const auto& object : slide.firstRender) object->Replay();
  if (slide.renderer) slide.renderer->OnResetDevice();
  slide.SetObjectsActive(true);
}

void TQ_SlideShow_Light::GoToSlide(uint32_t n) {
  if (n >= slides.size() || !current_) return;
  current_->SetObjectsActive(false);
  SwitchTo(n, clock_);
}

void GoToSlide(uint32_t n) {
  if (TQ_SlideShow_Light* show = TQ_SlideShow_Light::Playing()) show->GoToSlide(n);
}

void TQ_SlideShow_Light::Render() {
  TQ_SlideContainer* slide = current_.Get();
  if (!slide) return;
  slide->Render(slide->firstRender);
  EndFrame(slide->Renderer());
}

void TQ_SlideShow_Light::EndFrame(TQ_2D_Light* renderer) {
  if (renderer) DrawBordersAndFade(*renderer, transition_.get());
  if (gfx::Device* device = CurrentDeviceRecord().device) device->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
}

void TQ_SlideShow_Light::OnLostDevice() {
  for (const auto& slide : slides) slide->OnLostDevice();
}

void TQ_SlideShow_Light::OnResetDevice() {
  if (current_ && current_->renderer) current_->renderer->OnResetDevice();
}

void TQ_SlideShow_Light::PrepareSlides() {
  playing = this;
  gfx::Device* device = CurrentDeviceRecord().device;
  // Interrupted, the player is ending: the slides left are never shown.
  for (const auto& slide : slides) {
    if (device && device->Interrupted()) return;
    slide->Prepare();
  }
  // The project is still loading: the first slide is made ready whole, and
  // the second's off-screen targets are made, the largest thing a slide
  // makes; slides after it take those of the slides left behind.
  if (!slides.empty()) slides[0]->PrepareAhead(std::chrono::steady_clock::time_point::max());
  if (slides.size() >= 2 && slides[1]->renderer) slides[1]->renderer->PrepareAhead();
  RehearseOpening();
  // The project's pictures go up now rather than after the first frames: a
  // software device spends most of an upload making the texture's storage
  // (several milliseconds for a large picture, more than a frame can spare,
  // and not to be split), and the show would start with one late frame after
  // another until the last picture was up.
  if (device) device->PreLoadHeldBack();
}

// A software rasteriser builds its code for each new draw state at the first
// draw in it: the first frame of the show met the picture's, the bars' and
// the fade's states, and the device's copy to the window, at once. Rehearsed
// here, in the states the first slide's activation sets, they are made while
// the project loads; the rehearsal leaves every pixel, every device state and
// the show as they were. The objects' draws are left to their own
// PrepareAhead: drawing an object can move its own state on.
// The draws run twice. A frame's picture follows the fade of the frame before,
// and the rasteriser builds the picture's code again there (tens of
// milliseconds where its disk cache is cold) although the device sets the
// same states as after a fresh start; the second run follows the first's fade.
void TQ_SlideShow_Light::RehearseOpening() {
  gfx::Device* device = CurrentDeviceRecord().device;
  TQ_2D_Light* renderer = slides.empty() ? nullptr : slides[0]->Renderer();
  if (!device || !renderer) return;
  device->Rehearse([&] {
    const std::unique_ptr<QuadMesh> fade = MakeFadeQuad();
    for (int run = 0; run < 2; ++run) {
      renderer->SetDrawStates();
      renderer->DrawBackground(0);
      DrawBordersAndFade(*renderer, fade.get());
    }
  });
}

void TQ_SlideShow_Light::SetFitMode(int32_t mode) {
  for (const auto& slide : slides) slide->SetFitMode(mode);
}

std::vector<PointerTarget*> TQ_SlideShow_Light::PointerTargets() {
  std::vector<PointerTarget*> targets;
  if (!current_) return targets;
  for (const auto& object : current_->firstRender)
    if (auto* target = dynamic_cast<TQ_ABObj*>(object.Get())) targets.push_back(target);
  return targets;
}

bool TQ_SlideShow_Light::CanShowAnything() const {
  return std::any_of(slides.begin(), slides.end(), [](const auto& slide) { return slide && slide->renderer; });
}

std::vector<TQ_AudioFile*> TQ_SlideShow_Light::Playlist() {
  std::vector<TQ_AudioFile*> entries;
  for (const auto& entry : playlist)
    if (entry) entries.push_back(entry.Get());
  return entries;
}

void RegisterShowClasses() {
  RegisterRenderClasses();
  RegisterStoredClass<TQ_SlideContainer, TQ_SlideContainer>();
}

}  // namespace zor
