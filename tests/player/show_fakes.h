/*
 * Stands in for a slide's renderer and scene objects so that a test can check which calls reach
 * them, without drawing. MakeSlide gives a slide a RecordingRenderer, and RendererOf gets it back
 * to inspect its log. A CountingConstructor makes a CountingObject, which counts its updates. Both
 * stored fakes also write and read themselves through an archive, for which RegisterShowFakes
 * registers them.
 */
#pragma once
#include <string>
#include <vector>

#include "core/io/archive.h"
#include "player/show/render_object.h"
#include "player/render/slide_renderer.h"
#include "player/show/slide_show.h"

namespace zor::test {

// A slide renderer that draws nothing and records the calls a slide and the
// show make.
class RecordingRenderer final : public TQ_2D_Light {
 public:
  void Load(TQ_IOF_Archive& archive, uint32_t) { archive.Read(tag); }
  bool Save(TQ_IOF_Archive& archive) const override {
    archive.WriteLevelHeader(u"RecordingRenderer", 1);
    archive.Write(tag);
    return true;
  }
  void CreateDeviceObjects() override { calls.push_back("create"); }
  // The width is cut to a whole number, so 99.9 is logged as "map 99".
  void MapPicture(const QuadRect& quad) override { calls.push_back("map " + std::to_string(int(quad.Rect().width))); }
  void SetFitMode(FitMode mode) override { fitMode = mode; }
  // Logs the same word for on and off, and its false result doesn't depend on the argument.
  bool SetCameraActive(bool) override {
    calls.push_back("camera");
    return false;
  }
  void UpdateCamera(float seconds) override { cameraTime = seconds; }
  void OnResetDevice() override { calls.push_back("reset"); }
  void OnLostDevice() override { calls.push_back("lost"); }
  void PopView() override { calls.push_back("pop"); }
  void BeginFrame() override {}
  void DrawBackground(int32_t) override {}
  void RenderObjects(const std::vector<SlideDrawItem*>&, int32_t) override {}
  void DrawBorders() override {}
  void DrawScreenColored(const QuadMesh*) override {}

  int32_t tag = 0;
  // Stays -1 until SetFitMode runs; that call leaves no entry in the log.
  int32_t fitMode = -1;
  float cameraTime = -1.0f;
  std::vector<std::string> calls;
};

class CountingObject;

// A scene object with one field of its own; its render object counts updates.
class CountingConstructor final : public TQ_ABObj_Constructor {
 public:
  CountingConstructor() = default;
  // Must copy own by hand: left out, the copy that CreateRenderObject makes would hold 0.
  CountingConstructor(const CountingConstructor& other) : TQ_ABObj_Constructor(other), own(other.own) {}
  void Load(TQ_IOF_Archive& archive, uint32_t version) {
    // Reads in the order Save writes: own first, then the base level's header and its fields.
    archive.Read(own);
    TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
  }
  bool Save(TQ_IOF_Archive& archive) const override {
    archive.WriteLevelHeader(u"CountingConstructor", 1);
    archive.Write(own);
    return TQ_ABObj_Constructor::Save(archive);
  }
  // The limit is exclusive: x = 100 gives 0, 101 gives 1.
  int32_t OnMouseMove(int32_t x, int32_t) override { return x > 100 ? 1 : 0; }
  void OnClick(int32_t, int32_t) override { GoToSlide(static_cast<uint32_t>(own)); }
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;

  int32_t own = 0;
};

class CountingObject final : public TQ_ABObj {
 public:
  using TQ_ABObj::TQ_ABObj;
  void Update(float localTime) override {
    ++updates;
    lastLocal = localTime;
  }
  int updates = 0;
  float lastLocal = -1.0f;
};

inline std::unique_ptr<TQ_ABObj> CountingConstructor::CreateRenderObject() const {
  // The render object gets a copy, so later changes to this constructor's own don't reach it.
  return std::make_unique<CountingObject>(std::make_unique<CountingConstructor>(*this));
}

inline void RegisterShowFakes() {
  RegisterShowClasses();
  // The names here match those the Save methods write in their level headers; change them
  // together.
  RegisterStoredClass<RecordingRenderer, TQ_2D_Light>({u"RecordingRenderer"});
  RegisterStoredClass<CountingConstructor, TQ_ABObj_Constructor>({u"CountingConstructor"});
}

// A slide with a recording renderer and the given timing.
inline TQ_SafePtr<TQ_SlideContainer> MakeSlide(float fadeIn, float show, float fadeOut, int32_t mode = 0) {
  TQ_SafePtr<TQ_SlideContainer> slide(new TQ_SlideContainer);
  slide->fadeIn.value = fadeIn;
  slide->show.value = show;
  slide->fadeOut.value = fadeOut;
  slide->mode.value = mode;
  slide->renderer = TQ_SafePtr<TQ_2D_Light>(new RecordingRenderer);
  return slide;
}

inline RecordingRenderer& RendererOf(const TQ_SlideContainer& slide) {
  // The cast is unchecked, so the slide's renderer must be a RecordingRenderer, as MakeSlide sets
  // it.
  return static_cast<RecordingRenderer&>(*slide.renderer);
}

}  // namespace zor::test
