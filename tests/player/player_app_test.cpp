#include "player/app/player_app.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"
#include "core/zor_string.h"

#include "platform/device/gl/gl_device.h"
#include "platform/device/recording/software_recording_device.h"
#include "platform/resources/resource_pack.h"
#include "platform/window/cursor.h"
#include "player/app/player_main.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/slide_renderer.h"
#include "player/render/vertex_layouts.h"
#include "player/show/slide_container.h"
#include "player/show/slide_show.h"
#include "scene/generators/airbrush.h"
#include "scene/generators/particles_obj.h"
#include "tests/support/frame_log.h"
#include "tests/support/sdl_window_fixture.h"

namespace zor {
void InstallPlayerResources();
namespace {

struct Calls {
  std::vector<std::string> log;
};

class FakeTarget : public PointerTarget {
 public:
  FakeTarget(Calls& calls, std::string name, int32_t answer)
      : calls_(calls), name_(std::move(name)), answer_(answer) {}
  int32_t MouseMove(int32_t x, int32_t y) override {
    calls_.log.push_back("hover " + name_ + " " + std::to_string(x) + "," + std::to_string(y));
    if (answer_ > 0) SetCursorShape(CursorShape::kHand);
    return answer_;
  }
  int32_t Click(int32_t x, int32_t y) override {
    calls_.log.push_back("click " + name_);
    return answer_;
  }

 private:
  Calls& calls_;
  std::string name_;
  int32_t answer_;
};

class FakeRoot : public ShowRoot {
 public:
  explicit FakeRoot(Calls& calls) : calls_(calls) {}
  void Update(float t) override { calls_.log.push_back("update " + std::to_string(t)); }
  void Render() override { calls_.log.push_back("render"); }
  void OnLostDevice() override { calls_.log.push_back("lost"); }
  void OnResetDevice() override { calls_.log.push_back("reset"); }
  void PrepareSlides() override { calls_.log.push_back("prepare"); }
  void SetFitMode(int32_t mode) override { calls_.log.push_back("fit " + std::to_string(mode)); }
  void AttachRenderContext(std::unique_ptr<RenderContext>) override {}
  std::vector<PointerTarget*> PointerTargets() override {
    std::vector<PointerTarget*> out;
    for (auto& t : targets) out.push_back(t.get());
    return out;
  }
  std::vector<std::unique_ptr<FakeTarget>> targets;

 private:
  Calls& calls_;
};

class PlayerAppTest : public testing_support::OffscreenWindowTest {
 protected:
  void SetUp() override {
    OffscreenWindowTest::SetUp();
    InstallPlayerResources();
    app_ = std::make_unique<PlayerApp>(MakeRecordingDevice);
  }
  void TearDown() override {
    app_.reset();
    OffscreenWindowTest::TearDown();
  }

  FakeRoot& Adopt() {
    auto root = std::make_unique<FakeRoot>(calls_);
    FakeRoot& r = *root;
    app_->AdoptRoot(std::move(root));
    return r;
  }
  gfx::RecordingDevice& Device() {
    return *static_cast<gfx::RecordingDevice*>(app_->GetFramework().GetDevice());
  }
  std::vector<std::string> Take() { return std::exchange(calls_.log, {}); }

  TQ_SlideShow_Light& Show() { return dynamic_cast<TQ_SlideShow_Light&>(*app_->Root()); }
  // One frame after a device loss (the reset runs first), with its draws.
  void ResetAndDraw() {
    Device().ClearLog();
    app_->GetFramework().RequestDeviceLoss();
    app_->GetFramework().Render3DEnvironment();
  }
  // The embedded project written out as a project file; the caller removes it.
  // The name is the process's own: tests running side by side write theirs.
  static std::string EmbeddedProjectFile() {
    const auto bytes = OwnResources()->Find("DDS", kEmbeddedProjectId);
    EXPECT_TRUE(bytes);
    const std::string file = testing::TempDir() + "player-app-embedded-" + std::to_string(::getpid()) + ".prj";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
      if (bytes) std::fwrite(bytes->data(), 1, bytes->size(), f);
      std::fclose(f);
    }
    return file;
  }
  // The frame just drawn has the four border bars, each drawn from its buffer.
  void ExpectBorderBarsDrawn() {
    int bars = 0;
    for (const gfx::RecordedDraw& draw : Device().Draws()) {
      if (draw.state.fvf != WorldColoredVertex::kFvf) continue;
      ++bars;
      EXPECT_EQ(draw.vertices.size(), 4 * sizeof(WorldColoredVertex));
    }
    EXPECT_EQ(bars, 4);
  }

  std::unique_ptr<PlayerApp> app_;
  Calls calls_;
};

using Log = std::vector<std::string>;

TEST_F(PlayerAppTest, StartsWithTheDefaultsOfTheApplication) {
  EXPECT_EQ(app_->Root(), nullptr);
  EXPECT_EQ(app_->FitMode(), 1);
  EXPECT_EQ(app_->ResourceId(), 0);
  EXPECT_TRUE(app_->Muted());
  EXPECT_EQ(app_->Volume(), 0);
  EXPECT_EQ(app_->TrackVolume(), 1.0f);
}

TEST_F(PlayerAppTest, InitMakesTheDeviceAndMasksAlphaWrites) {
  ASSERT_TRUE(app_->Init(window_.get(), window_.get(), true));
  const DeviceRecord& record = CurrentDeviceRecord();
  EXPECT_EQ(record.device, app_->GetFramework().GetDevice());
  EXPECT_EQ(record.backBufferWidth, 64u);
  EXPECT_EQ(record.backBufferHeight, 48u);
  EXPECT_EQ(record.targetMultiple, 3);
  EXPECT_EQ(Device().GetRenderState(gfx::D3DRS_COLORWRITEENABLE), 7u);
}

TEST_F(PlayerAppTest, EachFrameMovesTheRootAndDrawsItOverOpaqueBlack) {
  ASSERT_TRUE(app_->Init(window_.get(), window_.get(), true));
  app_->GetFramework().RunFrames(1, 0.5);  // no root yet: nothing is cleared
  EXPECT_TRUE(Device().Clears().empty());

  Adopt();
  app_->GetFramework().RunFrames(2, 0.5);
  EXPECT_EQ(Take(), (Log{"update 0.000000", "render", "update 0.500000", "render"}));
  ASSERT_EQ(Device().Clears().size(), 2u);
  EXPECT_EQ(Device().Clears()[0].color, 0xFF000000u);
  EXPECT_EQ(Device().Clears()[0].flags, gfx::D3DCLEAR_TARGET);
  EXPECT_EQ(Device().Clears()[0].z, 1.0f);
}

TEST_F(PlayerAppTest, ALostDeviceReleasesTheShowAndAFileProjectIsKept) {
  ASSERT_TRUE(app_->Init(window_.get(), window_.get(), true));
  FakeRoot& root = Adopt();
  app_->GetFramework().RequestDeviceLoss();
  app_->GetFramework().RunFrames(1, 0.5);
  EXPECT_EQ(Take(), (Log{"lost", "reset", "update 0.000000", "render"}));
  EXPECT_EQ(app_->Root(), &root);
}

TEST_F(PlayerAppTest, TheEmbeddedProjectIsReadAgainAfterAReset) {
  ASSERT_TRUE(app_->Init(window_.get(), window_.get(), true));
  // A resource the player does not carry throws the open failure.
  EXPECT_THROW(app_->LoadFromResource(kEmbeddedProjectId + 1), uint32_t);
  EXPECT_EQ(app_->Root(), nullptr);

  app_->LoadFromResource(kEmbeddedProjectId);
  EXPECT_EQ(app_->ResourceId(), kEmbeddedProjectId);
  EXPECT_NE(dynamic_cast<TQ_SlideShow_Light*>(app_->Root()), nullptr);

  // After a reset the show in hand is dropped and the embedded project read anew.
  Adopt();
  app_->GetFramework().RequestDeviceLoss();
  app_->GetFramework().RunFrames(1, 0.5);
  EXPECT_EQ(Take(), (Log{"lost"}));
  EXPECT_NE(dynamic_cast<TQ_SlideShow_Light*>(app_->Root()), nullptr);
}

// Each reload of the embedded project after a reset draws through a new
// context that the new show keeps; the old one went with the old show. Under
// ASan this shows that nothing (bars, renderer, camera) kept the old context.
TEST_F(PlayerAppTest, EveryReloadOfTheEmbeddedProjectDrawsThroughAFreshContext) {
  ASSERT_TRUE(app_->Start(window_.get(), nullptr));
  app_->GetFramework().RunFrames(3, 0.5);
  ASSERT_NE(Show().AttachedContext(), nullptr);
  EXPECT_EQ(CurrentRenderContext(), Show().AttachedContext());

  for (int reset = 0; reset < 2; ++reset) {
    const ShowRoot* before = app_->Root();
    ResetAndDraw();
    ASSERT_NE(app_->Root(), before) << reset;  // read again from the resource
    RenderContext* context = Show().AttachedContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(CurrentRenderContext(), context);
    // The new show restarted from its first slide and drew it with its bars.
    EXPECT_EQ(Show().CurrentSlide(), Show().slides[0].Get());
    ExpectBorderBarsDrawn();
    app_->GetFramework().Render3DEnvironment();
    EXPECT_EQ(CurrentRenderContext(), context);
  }
}

TEST_F(PlayerAppTest, AFileProjectKeepsTheApplicationsContextThroughResets) {
  const std::string file = EmbeddedProjectFile();
  ASSERT_TRUE(app_->Start(window_.get(), file.c_str()));
  std::remove(file.c_str());
  app_->GetFramework().RunFrames(3, 0.5);
  RenderContext* main = CurrentRenderContext();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Show().AttachedContext(), nullptr);
  const ShowRoot* root = app_->Root();
  for (int reset = 0; reset < 2; ++reset) {
    ResetAndDraw();
    EXPECT_EQ(app_->Root(), root) << reset;  // a file is not read again
    EXPECT_EQ(CurrentRenderContext(), main);
    ExpectBorderBarsDrawn();
  }
}

// The embedded show's context goes with it; the file project that replaces it
// draws through the application's.
TEST_F(PlayerAppTest, AFileProjectAfterTheEmbeddedOneDrawsThroughTheApplicationsContext) {
  ASSERT_TRUE(app_->Init(window_.get(), window_.get(), true));
  app_->LoadFromResource(kEmbeddedProjectId);
  app_->GetFramework().RunFrames(2, 0.5);
  const std::string file = EmbeddedProjectFile();
  app_->AdoptRoot(LoadProjectFile(file));
  std::remove(file.c_str());
  app_->StartScene();
  EXPECT_EQ(Show().AttachedContext(), nullptr);
  EXPECT_NE(CurrentRenderContext(), nullptr);
  Device().ClearLog();
  app_->GetFramework().Render3DEnvironment();
  ExpectBorderBarsDrawn();
}

TEST_F(PlayerAppTest, AnExistingPathIsPlayedFullScreenAnyOtherInTheWindow) {
  const std::string file = testing::TempDir() + "player-app-start.prj";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("not a project", f);
  std::fclose(f);

  // A file that is not a project fails: the window stays hidden and the message is shown.
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunPlayer(*app_, *window_, file.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tolvessa: " + file + ": " + kNotAProject +
                                                        "\nTolvessa: Cannot open file: Wrong file format.\n");
  EXPECT_TRUE(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_FALSE(window_->IsShown());
  EXPECT_EQ(app_->ResourceId(), 0);
  std::remove(file.c_str());

  // A path that names no file plays the embedded project in a shown window.
  auto other = std::make_unique<PlayerApp>(MakeRecordingDevice);
  auto window = Window::Create({u"second", {64, 48}});
  EXPECT_EQ(RunPlayer(*other, *window, (file + ".absent").c_str()), 1);
  EXPECT_FALSE(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(other->ResourceId(), kEmbeddedProjectId);
  EXPECT_NE(dynamic_cast<TQ_SlideShow_Light*>(other->Root()), nullptr);
}

// Every slide of the embedded demo drawn on a device that reports a software
// rasteriser goes through the same clears and draws, with the same states and
// textures, as on one that does not (a GPU): only the size of the targets the
// picture is composed in differs, three times the back buffer on the GPU and
// the back buffer's own size in software.
TEST_F(PlayerAppTest, DemoSlidesDrawTheSameInSoftwareSaveTheTargetSize) {
  // An odd size, so that no picture of the demo is a multiple of it.
  auto window = Window::Create({u"demo", {301, 169}});
  ASSERT_TRUE(window);
  struct Played {
    std::vector<std::vector<std::string>> slides;  // the frames' lines, slide by slide
    std::vector<std::set<uint32_t>> multiples;
  };
  const auto play = [&](bool software) {
    Played played;
    PlayerApp app([software](Window& w) {
      return std::make_unique<gfx::SoftwareRecordingDevice>(w.DrawableSize().width, w.DrawableSize().height,
                                                            software);
    });
    SRand(1);
    EXPECT_TRUE(app.Start(window.get(), nullptr));
    auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
    auto& device = static_cast<gfx::RecordingDevice&>(*app.GetFramework().GetDevice());
    app.GetFramework().RunFrames(1, 0.75);  // then every frame moves the clock by 0.75 s
    for (uint32_t n = 0; n < show.slides.size(); ++n) {
      show.GoToSlide(n);
      played.slides.emplace_back();
      played.multiples.emplace_back();
      for (int frame = 0; frame < 4; ++frame) {
        device.ClearLog();
        app.GetFramework().Render3DEnvironment();
        const test::FrameLog log(device, played.multiples.back());
        played.slides.back().insert(played.slides.back().end(), log.lines.begin(), log.lines.end());
      }
    }
    return played;
  };
  const Played gpu = play(false), software = play(true);
  ASSERT_EQ(gpu.slides.size(), software.slides.size());
  int composed = 0;
  for (size_t n = 0; n < gpu.slides.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "slide " << n);
    const std::vector<std::string>&a = gpu.slides[n], &b = software.slides[n];
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
    // The GPU composes at three times the back buffer, or not at all.
    EXPECT_FALSE(gpu.multiples[n].contains(2));
    composed += gpu.multiples[n].contains(3);
    EXPECT_EQ(software.multiples[n], std::set<uint32_t>{1});
  }
  EXPECT_GT(composed, 0);
}

// A device that notes the textures it was asked to take ahead and counts the
// render targets made.
class AheadDevice : public gfx::SoftwareRecordingDevice {
 public:
  using SoftwareRecordingDevice::SoftwareRecordingDevice;
  void PreLoad(const gfx::Texture& texture) override { preloaded.insert(&texture); }
  void PreLoad(const gfx::ShaderProgram& program) override { programs.insert(&program); }
  std::shared_ptr<gfx::Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                              gfx::D3DFORMAT format, gfx::D3DPOOL pool) override {
    targetsMade += (usage & gfx::D3DUSAGE_RENDERTARGET) != 0;
    return SoftwareRecordingDevice::CreateTexture(width, height, levels, usage, format, pool);
  }
  std::set<const gfx::Texture*> preloaded;
  std::set<const gfx::ShaderProgram*> programs;
  int targetsMade = 0;
};

// The index of the show's first slide so named, or the number of slides.
uint32_t SlideNamed(const TQ_SlideShow_Light& show, std::string_view name) {
  return uint32_t(std::find_if(show.slides.begin(), show.slides.end(),
                               [&](const auto& slide) { return ToUtf8(slide->name.value) == name; }) -
                  show.slides.begin());
}

// The demo on an AheadDevice, past the opening slide's first frame.
class AheadDemoTest : public PlayerAppTest {
 protected:
  void SetUp() override {
    PlayerAppTest::SetUp();
    window_ = Window::Create({u"demo", {320, 180}});
    ASSERT_TRUE(window_);
    demo_ = std::make_unique<PlayerApp>(
        [](Window& w) { return std::make_unique<AheadDevice>(w.DrawableSize().width, w.DrawableSize().height); });
    SRand(1);
    ASSERT_TRUE(demo_->Start(window_.get(), nullptr));
    demo_->GetFramework().RunFrames(1, 0.75);
  }
  void TearDown() override {
    demo_.reset();
    window_.reset();
    PlayerAppTest::TearDown();
  }
  TQ_SlideShow_Light& Show() { return dynamic_cast<TQ_SlideShow_Light&>(*demo_->Root()); }
  AheadDevice& Ahead() { return static_cast<AheadDevice&>(*demo_->GetFramework().GetDevice()); }
  // Each slide so named, made ahead, draws its first frame through programs
  // made before the slide began, and through one at least.
  void ExpectFirstFramesFindTheirProgramsMadeAhead(std::initializer_list<const char*> names);
  std::unique_ptr<Window> window_;
  std::unique_ptr<PlayerApp> demo_;
};

// The demo as the player beside its resource module plays it: the pictures
// that objects take from the module by number are found.
class AheadModuleDemoTest : public AheadDemoTest {
 protected:
  void SetUp() override {
    SetModulePackFolder(std::filesystem::path(ZOR_PLAYER_EXE).parent_path().string());
    AheadDemoTest::SetUp();
  }
  void TearDown() override {
    AheadDemoTest::TearDown();
    SetModulePackFolder("");
  }
};

// The demo slides whose objects draw into targets of their own (canvases,
// copies, blurs, glows, multiplied ribbons): the slide made ahead, its first
// frames make no target, and every target they draw into, the renderer's and
// the objects', was taken by the device before the slide began.
TEST_F(AheadDemoTest, DemoSlidesFindTheTargetsOfTheirFirstFrameMadeAhead) {
  TQ_SlideShow_Light& show = Show();
  AheadDevice& device = Ahead();
  constexpr int kFrames = 6;
  const char* const names[] = {"Bling",     "Aurora",         "Falling stars",          "Fireworks, continuous",
                               "Fireworks, timed", "Lightning",      "Radial rays, swinging", "Radial rays, random",
                               "Copy to pattern",  "Particle looks: glows", "Plants: a tree",
                               "Growing and sliding lines", "Shooting lines and tears", "Waving and multiplied lines",
                               // a glow field's canvas, control systems' glow blurs (the firefly's two)
                               "Discharge",        "Fountain",       "Fireflies"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const uint32_t index = SlideNamed(show, name);
    ASSERT_LT(index, show.slides.size());
    TQ_SlideContainer& slide = *show.slides[index];
    EXPECT_TRUE(slide.PrepareAhead(std::chrono::steady_clock::time_point::max()));
    const std::set<const gfx::Texture*> ahead = device.preloaded;
    device.targetsMade = 0;
    // Each slide from the same seed, whatever the slides before it drew.
    SRand(1);
    show.GoToSlide(index);
    const TQ_2D_Light& renderer = *slide.Renderer();
    std::set<const gfx::Texture*> drawnInto, objectsOwn;
    // Emitted particles draw from a later frame on (when the next slide is
    // made ahead, making its targets).
    for (int frame = 0; frame < kFrames; ++frame) {
      device.ClearLog();
      demo_->GetFramework().Render3DEnvironment();
      if (frame == 0) {
        EXPECT_EQ(device.targetsMade, 0);
      }
      for (const gfx::RecordedDraw& draw : device.Draws()) {
        const std::shared_ptr<gfx::Texture> target =
            draw.state.render_target ? draw.state.render_target->OwnerTexture() : nullptr;
        if (!target) continue;
        drawnInto.insert(target.get());
        if (target != renderer.targets.textures[0] && target != renderer.targets.textures[1] &&
            target != renderer.targets.spare)
          objectsOwn.insert(target.get());
      }
    }
    EXPECT_FALSE(objectsOwn.empty());
    for (const gfx::Texture* target : drawnInto) EXPECT_TRUE(ahead.contains(target));
  }
}

// The first `count` frames of a slide on the OpenGL device, one after the
// other, entered after the opening slide's first frame, with the slide made
// ahead or not (the frames after the first at 1/60 s), and the fixed-function
// programs the first frame made.
struct SlideFrames {
  std::vector<std::vector<uint32_t>> pixels;
  size_t programsMade = 0;
};
SlideFrames FramesOf(const char* name, bool ahead, int count) {
  auto window = Window::Create({u"demo", {320, 180}});
  PlayerApp app;
  SRand(1);
  if (!window || !app.Start(window.get(), nullptr)) return {};
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
  auto* gl = dynamic_cast<gfx::GlDevice*>(app.GetFramework().GetDevice());
  app.GetFramework().RunFrames(1, 0.75);
  const uint32_t index = SlideNamed(show, name);
  if (!gl || index >= show.slides.size()) return {};
  if (ahead) show.slides[index]->PrepareAhead(std::chrono::steady_clock::time_point::max());
  const size_t programs = gl->ProgramCount();
  show.GoToSlide(index);
  app.GetFramework().Render3DEnvironment();
  SlideFrames frames;
  frames.programsMade = gl->ProgramCount() - programs;
  for (int frame = 0; frame < count; ++frame) {
    if (frame > 0) app.GetFramework().ContinueFrames(1, 1.0 / 60.0);
    EXPECT_TRUE(gl->ReadPixels(*gl->GetBackBuffer(), &frames.pixels.emplace_back()));
  }
  return frames;
}

// The first frame alone: its pixels, and the programs it made.
struct FirstFrame {
  std::vector<uint32_t> pixels;
  size_t programsMade = 0;
};
FirstFrame FirstFrameOf(const char* name, bool ahead) {
  SlideFrames frames = FramesOf(name, ahead, 1);
  if (frames.pixels.empty()) return {};
  return {std::move(frames.pixels.front()), frames.programsMade};
}

void AheadDemoTest::ExpectFirstFramesFindTheirProgramsMadeAhead(std::initializer_list<const char*> names) {
  TQ_SlideShow_Light& show = Show();
  AheadDevice& device = Ahead();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const uint32_t index = SlideNamed(show, name);
    ASSERT_LT(index, show.slides.size());
    EXPECT_TRUE(show.slides[index]->PrepareAhead(std::chrono::steady_clock::time_point::max()));
    show.GoToSlide(index);
    device.ClearLog();
    demo_->GetFramework().Render3DEnvironment();
    int drawnThrough = 0;
    for (const gfx::RecordedDraw& draw : device.Draws())
      for (const auto& program : {draw.state.shader, draw.state.shader_outside})
        if (program) {
          ++drawnThrough;
          EXPECT_TRUE(device.programs.contains(program.get()));
        }
    EXPECT_GT(drawnThrough, 0);
  }
}

// Effect slides whose effects are drawn without a mask, or their passes
// without textures they do not read, or several textures unset at once (a
// glow drawn before any glow is set, a copy before the mask, the module's
// pictures missing here): made ahead, every program their first frame draws
// through was made before the slide began.
TEST_F(AheadDemoTest, DemoSlidesFindTheProgramsOfTheirFirstFrameMadeAhead) {
  ExpectFirstFramesFindTheirProgramsMadeAhead(
      {"Light", "Colour", "Fountain", "Wandering sprites", "Fire", "Discharge", "Water", "Shapes"});
}

// The same with the module's pictures found, as the player plays them.
TEST_F(AheadModuleDemoTest, DemoSlidesFindTheProgramsOfTheirFirstFrameMadeAhead) {
  ExpectFirstFramesFindTheirProgramsMadeAhead({"Fire", "Discharge", "Water", "Shapes"});
}

// Painted generators whose draws move nothing on rehearse them when made
// ahead: their rows are sized for every stroke then, the rehearsal records no
// draw, and the first frame fills those rows (no new buffer), one quad per
// stroke.
TEST_F(AheadDemoTest, PaintedGeneratorsFindTheRowsOfTheirFirstFrameMadeAhead) {
  TQ_SlideShow_Light& show = Show();
  AheadDevice& device = Ahead();
  for (const char* name : {"Twinkling stars", "Bling"}) {
    SCOPED_TRACE(name);
    const uint32_t index = SlideNamed(show, name);
    ASSERT_LT(index, show.slides.size());
    TQ_SlideContainer& slide = *show.slides[index];
    ASSERT_FALSE(slide.firstRender.empty());
    auto* object = dynamic_cast<TQ_ParticlesObj*>(slide.firstRender.front().Get());
    ASSERT_NE(object, nullptr);
    const size_t strokes = dynamic_cast<TQ_AirBrush&>(object->Generator()).strokes.size();
    ASSERT_GT(strokes, 0u);
    ASSERT_GT(object->RowCount(), 0u);
    device.ClearLog();
    EXPECT_TRUE(slide.PrepareAhead(std::chrono::steady_clock::time_point::max()));
    EXPECT_TRUE(device.Draws().empty());
    std::vector<const gfx::VertexBuffer*> made;
    for (uint32_t row = 0; row < object->RowCount(); ++row) {
      made.push_back(object->RowBuffer(row).vertices.buffer.get());
      EXPECT_NE(made.back(), nullptr);
      EXPECT_EQ(object->QuadCount(row), 0u);
    }
    show.GoToSlide(index);
    demo_->GetFramework().Render3DEnvironment();
    for (uint32_t row = 0; row < object->RowCount(); ++row) {
      EXPECT_EQ(object->RowBuffer(row).vertices.buffer.get(), made[row]);
      EXPECT_EQ(object->QuadCount(row), strokes);
    }
  }
}

// Targets taken ahead hold nothing a first frame reads before it draws into
// them: the frame is the one drawn without making anything ahead, pixel for
// pixel (and a picture, not a cleared target).
TEST_F(PlayerAppTest, DemoSlidesDrawTheSameFirstFrameWhetherMadeAheadOrNot) {
  // The lake rehearses its renderer's draws while made ahead.
  for (const char* name : {"Discharge", "Fountain", "Fireflies", "Light", "Colour", "Fire", "Hearth", "Water", "Shapes", "Lake"}) {
    SCOPED_TRACE(name);
    const std::vector<uint32_t> ahead = FirstFrameOf(name, true).pixels, late = FirstFrameOf(name, false).pixels;
    ASSERT_EQ(ahead.size(), 320u * 180u);
    EXPECT_TRUE(ahead == late);
    EXPECT_GT(std::count_if(ahead.begin(), ahead.end(), [&](uint32_t p) { return p != ahead.front(); }), 320 * 180 / 2);
  }
}

// Generators rehearse their draws when made ahead (the rasteriser makes its
// code for their draw states then): the rehearsal moves nothing on, so the
// slide's first frames are the ones drawn without making anything ahead,
// pixel for pixel. Their sprites are drawn at partial alpha (the stars at 0.5
// to 1 of their colour, the glints' second colour half transparent).
TEST_F(PlayerAppTest, GeneratorSlidesDrawTheSameFramesWhetherRehearsedOrNot) {
  constexpr int kFrames = 12;
  for (const char* name : {"Twinkling stars", "Bling"}) {
    SCOPED_TRACE(name);
    const auto ahead = FramesOf(name, true, kFrames).pixels, late = FramesOf(name, false, kFrames).pixels;
    ASSERT_EQ(ahead.size(), size_t{kFrames});
    ASSERT_EQ(late.size(), size_t{kFrames});
    for (int frame = 0; frame < kFrames; ++frame) {
      SCOPED_TRACE(frame);
      ASSERT_EQ(ahead[frame].size(), 320u * 180u);
      EXPECT_TRUE(ahead[frame] == late[frame]);
    }
    // The sprites move from frame to frame: the frames compared are not one still picture.
    EXPECT_FALSE(ahead.front() == ahead.back());
  }
}

// The lake's draws meet fixed-function states no slide before it meets:
// made ahead, its first frame makes no program; entered without that, it
// makes some.
TEST_F(PlayerAppTest, TheLakeFindsTheProgramsOfItsFirstFrameMadeAhead) {
  const FirstFrame ahead = FirstFrameOf("Lake", true);
  ASSERT_EQ(ahead.pixels.size(), 320u * 180u);
  EXPECT_EQ(ahead.programsMade, 0u);
  EXPECT_GT(FirstFrameOf("Lake", false).programsMade, 0u);
}

TEST_F(PlayerAppTest, TheLoopRunsFramesUntilTheWindowCloses) {
  ASSERT_TRUE(app_->Init(window_.get(), window_.get(), true));
  Adopt();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // A key arrives a little later, from SDL's timer thread.
  const SDL_TimerID timer = SDL_AddTimer(
      100,
      [](Uint32, void*) -> Uint32 {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&key);
        return 0;
      },
      nullptr);
  ASSERT_NE(timer, 0);
  EXPECT_EQ(RunMessageLoop(*app_), 0);
  const Log log = Take();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("update ", 0), 0u);
  EXPECT_EQ(log[1], "render");
}

TEST_F(PlayerAppTest, AnExposedWindowIsDrawnAtOnce) {
  ASSERT_TRUE(app_->Init(window_.get(), window_.get(), true));
  Adopt();
  EXPECT_TRUE(app_->HandleEvent({WindowEvent::Kind::kExposed}));
  EXPECT_EQ(Take().back(), "render");
  EXPECT_FALSE(app_->HandleEvent({WindowEvent::Kind::kClose}));
}

// Which keys are the system's own is the window's call (tests/platform/window_event_test.cpp).
TEST_F(PlayerAppTest, ANonSystemKeyClosesThePlayer) {
  using Kind = WindowEvent::Kind;
  EXPECT_FALSE(app_->HandleEvent({Kind::kKeyDown}));
  EXPECT_TRUE(app_->HandleEvent({Kind::kSystemKeyDown}));
  EXPECT_FALSE(app_->HandleEvent({Kind::kQuit}));
}

TEST_F(PlayerAppTest, PointerIsOfferedFromTheLastObjectToTheFirst) {
  FakeRoot& root = Adopt();
  root.targets.push_back(std::make_unique<FakeTarget>(calls_, "first", 0));
  root.targets.push_back(std::make_unique<FakeTarget>(calls_, "link", 1));
  root.targets.push_back(std::make_unique<FakeTarget>(calls_, "last", 0));
  const WindowEvent move{WindowEvent::Kind::kPointerMove, 12, 34};
  EXPECT_TRUE(app_->HandleEvent(move));
  EXPECT_EQ(Take(), (Log{"hover last 12,34", "hover link 12,34", "hover first 12,34"}));
  EXPECT_EQ(CurrentCursorShape(), CursorShape::kHand);

  // Nobody claims the pointer: the arrow comes back.
  root.targets.erase(root.targets.begin() + 1);
  app_->HandleEvent(move);
  Take();
  EXPECT_EQ(CurrentCursorShape(), CursorShape::kArrow);

  // Only the left button clicks; the window hands out no other (tests/platform/window_event_test.cpp).
  EXPECT_TRUE(app_->HandleEvent({WindowEvent::Kind::kLeftButtonDown, 12, 34}));
  EXPECT_EQ(Take(), (Log{"click last", "click first"}));
}

}  // namespace
}  // namespace zor
