#pragma once
#include <cstdint>
#include <string_view>
#include <memory>
#include <vector>

#include "core/io/stored_item.h"
#include "core/params/media_param.h"
#include "core/safe_ptr.h"
#include "player/show/audio_file.h"
#include "player/show/show_root.h"
#include "player/show/slide_container.h"

namespace zor {

class RenderContext;
class TQ_DocResManager;
struct QuadMesh;

// The root of a project: owns the slides, the playlist and the project's
// document; decides which slide is current, times the slides and the fades
// between them and drives the current slide every frame.
class TQ_SlideShow_Light : public TQ_IOF_Item, public ShowRoot {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_SlideShow_Light";
  static constexpr uint32_t kVersion = 2;

  TQ_SlideShow_Light();
  ~TQ_SlideShow_Light() override;

  // Header (class name not compared, version), slides, playlist and, from
  // version 2, the show flag.
  static std::unique_ptr<TQ_SlideShow_Light> Read(TQ_IOF_Archive& archive);
  bool Save(TQ_IOF_Archive& archive) const override;

  // The show being played, whose slides text links jump between; null before
  // any show is prepared.
  static TQ_SlideShow_Light* Playing();

  void Update(float t) override;
  void Render() override;
  void OnLostDevice() override;
  void OnResetDevice() override;
  void PrepareSlides() override;
  void SetFitMode(int32_t mode) override;
  // The embedded project brings its own context; a file project has none and
  // draws through the application's.
  void AttachRenderContext(std::unique_ptr<RenderContext> context) override;
  RenderContext* AttachedContext() const { return context_.Get(); }
  std::vector<PointerTarget*> PointerTargets() override;
  std::vector<TQ_AudioFile*> Playlist() override;
  // A slide draws only through its renderer (its objects too): true when some
  // slide has one.
  bool CanShowAnything() const override;

  void ActivateCurrentSlide();
  // Makes slide n current from its start; an index past the end does nothing.
  void GoToSlide(uint32_t n);

  // Keeps the project's document and makes it current; it lives as long as
  // the show.
  void AdoptDocument(std::unique_ptr<TQ_DocResManager> document);

  TQ_SlideContainer* CurrentSlide() const { return current_.Get(); }
  // The alpha of the transition quad, 0..1.
  float FadeAlpha() const { return fade_; }
  float StartTime() const { return start_time_; }
  int32_t NextIndex() const { return next_index_; }

  SafePtrVector<TQ_SlideContainer> slides;
  SafePtrVector<TQ_AudioFile> playlist;
  MediaParamTB<int32_t> showFlag{1};

 private:
  void SwitchTo(uint32_t index, float start);
  // From the second frame of a slide on (the third after a trim), the slide
  // to come makes what its first frame would otherwise make, a few
  // milliseconds of it a frame.
  void PrepareNextSlide();
  // Has the device make, while the project loads, what the show's first
  // frame would make for the draws that every frame of a slide makes.
  void RehearseOpening();
  // What every frame draws over its slide (none without a renderer): the
  // bars and the fade, then the blending left off for the next frame.
  void EndFrame(TQ_2D_Light* renderer);

  TQ_SafePtr<TQ_SlideContainer> current_ = TQ_SafePtr<TQ_SlideContainer>::Null();
  float start_time_ = 0.0f;
  int32_t next_index_ = 1;
  // The screen-covering black quad of the fades, made at the first update.
  std::unique_ptr<QuadMesh> transition_;
  float fade_ = 0.0f;
  float clock_ = 0.0f;
  bool entered_ = false;   // the current slide has not been drawn yet
  bool trim_due_ = false;  // the free pages of the slide left behind are still the heap's
  std::unique_ptr<TQ_DocResManager> document_;
  TQ_SafePtr<RenderContext> context_;  // a holder of none until a context is attached
};

// Jumps the playing show to slide n (text links call it).
void GoToSlide(uint32_t n);

// Files the show's own levels: the slide renderer and the slide. The
// composition root (app/composition/) calls it with every family's
// registration; calling it again changes nothing.
void RegisterShowClasses();

}  // namespace zor
