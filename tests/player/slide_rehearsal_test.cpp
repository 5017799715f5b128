// The objects of text, image-effect and 3D-object slides rehearsed while the
// slide before plays, and those of particle, sprite, generator and
// picture-text slides through twins that stand in for them: the device
// builds what their first frame draws with, the recording device records
// nothing of it, and the frames after it are those drawn without it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/random.h"
#include "core/zor_string.h"
#include "fx/renderers/glass_ball_view.h"
#include "platform/device/device.h"
#include "platform/device/gl/gl_device.h"
#include "platform/device/recording/software_recording_device.h"
#include "platform/resources/resource_pack.h"
#include "player/app/player_app.h"
#include "player/show/guid_map.h"
#include "player/show/render_object.h"
#include "player/show/slide_container.h"
#include "player/show/slide_show.h"
#include "tests/support/sdl_window_fixture.h"
#include "tests/support/unrehearsed_gl_device.h"

namespace zor {
void InstallPlayerResources();
namespace {

// The demo's slides whose every object can be rehearsed, with how many
// rehearsals preparing each asks: one per object drawn straight into the
// back buffer, one for a whole frame drawn through off-screen passes (the
// frames that hold no object, the glass balls', the pond's and the hearth's,
// through their renderer's).
struct RehearsedSlide {
  const char* name;
  int rehearsals;
};
constexpr RehearsedSlide kRehearsedSlides[] = {
    {"3D text", 2},        {"Animated font", 1},   {"Text constructors", 3},
    {"Move to bend", 5},   {"Colour", 1},          {"Water", 1},          {"Copy to pattern", 1},
    {"Light", 1},          {"Shapes", 1},          {"Fire", 1},
    {"Reef", 1},           {"Glass ball", 1},      {"Rolling ball", 1},
    {"Butterflies", 1},    {"Pond", 1},            {"Hearth", 1},
    // Drawn through twins that stand in for them (SlideDrawItem::StandIn).
    {"Picture text", 8},   {"Smoke (spray)", 1},   {"Wandering sprites", 1},
    {"Sparkles", 1},       {"Fish", 1},            {"Crackling sparks", 1},
    {"Flow: fireflies that turn back", 1},
    // Painted stars and glints also rehearse their own draws (TQ_AirBrush::RehearseDraws).
    {"Twinkling stars", 2},     {"Bling", 2},
    {"Custom airbrush", 1},
    // Through a canvas.
    {"Aurora", 1},              {"Falling stars", 1},         {"Fireworks, continuous", 1},
    {"Fireworks, timed", 1},    {"Lightning", 1},             {"Radial rays, swinging", 1},
    {"Radial rays, random", 1},
    // Particle trees.
    {"Particles: petals", 1}, {"Particles: flow", 1}, {"Particles: swarm", 1}, {"Particles: spots", 1},
    {"Particles: tracks", 1}, {"Particles: layers", 1}, {"Particle looks: glows", 1},
    {"Particle looks: radial glow and shadow", 2}, {"Particle lines: wide line", 3},
    {"Particle lines: fractal, random, noise", 3}, {"Particle trails: swarm", 1},
    {"Particle groups: collapsed and expanded", 4}, {"Particles: effects", 1}, {"Particles: text", 4},
    {"Particles: exploding picture", 1}};
// Left out: "Particles: motion laws", whose velocity field flows by the
// process clock through noise tables the system seeds, so that no two plays
// draw it alike, and "Particles: lattice", played after it.
// Frames of the slide before, enough to prepare the slide whole.
constexpr int kFramesBefore = 40;
constexpr double kFrameStep = 1.0 / 60.0;

std::unique_ptr<gfx::Device> MakeGlDevice(Window& window) { return gfx::CreateGlDevice(window.Handle()); }

// The states of an effect's draw that a software rasteriser builds its code
// for: the program, each texture the program reads (its format, whether its
// sides are powers of two, whether it has levels) with its sampler states,
// the blending, masks and tests, the kind of target and the vertex layout.
uint64_t EffectDrawState(const gfx::Device& device) {
  const gfx::DeviceState& s = device.State();
  uint64_t key = 0;
  const auto mix = [&](uint64_t v) { key = (key ^ v) * 0x100000001B3ull; };
  const auto program = [&](const gfx::ShaderProgram* p) {
    if (!p) return mix(0);
    mix(std::hash<std::string>{}(p->VertexMain()));
    mix(std::hash<std::string>{}(p->FragmentMain()));
    for (const auto& [name, stage] : p->Samplers()) {
      const gfx::Texture* t = s.textures[size_t(stage)].get();
      mix(t ? 1 + uint64_t(t->Format()) : 0);
      if (!t) continue;
      mix(std::has_single_bit(t->Width()) | std::has_single_bit(t->Height()) << 1 | (t->LevelCount() > 1) << 2);
      for (const auto state : {gfx::D3DSAMP_MINFILTER, gfx::D3DSAMP_MAGFILTER, gfx::D3DSAMP_MIPFILTER,
                               gfx::D3DSAMP_ADDRESSU, gfx::D3DSAMP_ADDRESSV})
        mix(s.sampler[size_t(stage)][state]);
    }
  };
  program(s.shader.get());
  program(s.shader_outside.get());
  for (const auto state : {gfx::D3DRS_ALPHABLENDENABLE, gfx::D3DRS_SRCBLEND, gfx::D3DRS_DESTBLEND, gfx::D3DRS_BLENDOP,
                           gfx::D3DRS_SEPARATEALPHABLENDENABLE, gfx::D3DRS_COLORWRITEENABLE, gfx::D3DRS_ZENABLE,
                           gfx::D3DRS_ZWRITEENABLE, gfx::D3DRS_ALPHATESTENABLE, gfx::D3DRS_STENCILENABLE})
    mix(s.render[state]);
  mix(s.render_target == device.GetBackBuffer() ? 0 : 1 + uint64_t(s.render_target->GetDesc().Format));
  mix(s.fvf);
  return key;
}

// The OpenGL device that notes the states of the effects' draws, rehearsed
// or drawn, and counts the draws in a state met for the first time outside a
// rehearsal.
class DrawStateNotingDevice : public gfx::GlDevice {
 public:
  using GlDevice::GlDevice;
  size_t unrehearsed_states = 0;

 protected:
  void Draw(const gfx::DrawCall& call) override {
    if (State().shader && met_.insert(EffectDrawState(*this)).second && !Rehearsing()) ++unrehearsed_states;
    GlDevice::Draw(call);
  }

 private:
  std::unordered_set<uint64_t> met_;
};

// Counts the rehearsals asked of it; a recording device runs none.
class RehearsalCountingDevice : public gfx::SoftwareRecordingDevice {
 public:
  using SoftwareRecordingDevice::SoftwareRecordingDevice;
  void Rehearse(const std::function<void()>& draws) override {
    ++rehearsals;
    SoftwareRecordingDevice::Rehearse(draws);
  }
  int rehearsals = 0;
};

uint32_t IndexOfSlide(const TQ_SlideShow_Light& show, std::string_view name) {
  return uint32_t(std::find_if(show.slides.begin(), show.slides.end(),
                               [&](const auto& slide) { return ToUtf8(slide->name.value) == name; }) -
                  show.slides.begin());
}

class SlideRehearsal : public testing_support::OffscreenWindowTest {
 protected:
  // The demo as the player beside its resource module plays it: the meshes
  // and pictures that objects take from the module by number are found.
  void SetUp() override {
    OffscreenWindowTest::SetUp();
    InstallPlayerResources();
    SetModulePackFolder(std::filesystem::path(ZOR_PLAYER_EXE).parent_path().string());
    window_ = Window::Create({u"demo", {320, 180}});
    ASSERT_TRUE(window_);
  }
  void TearDown() override {
    SetModulePackFolder("");
    OffscreenWindowTest::TearDown();
  }

  // The demo started on `app`, past its first frame.
  bool Start(PlayerApp& app) {
    SRand(1);
    if (!app.Start(window_.get(), nullptr)) return false;
    app.GetFramework().RunFrames(1, kFrameStep);
    return true;
  }

  // `show` playing the slide before `name`; the index of `name`, or the
  // number of slides.
  static uint32_t PlayBefore(TQ_SlideShow_Light& show, std::string_view name) {
    const uint32_t index = IndexOfSlide(show, name);
    if (index == 0 || index >= show.slides.size()) return uint32_t(show.slides.size());
    show.GoToSlide(index - 1);
    return index;
  }

  // One player on a device `maker` makes plays, for each slide of the table
  // in turn, the frames of the slide before it, which prepare it, then those
  // of the slide entered after them, a quarter of a second apart, so that
  // the fade over them stands at 3/4, 1/2 and 1/4 (the last three); each
  // frame goes to `frame` with the slide's place in the table.
  using FrameSink = std::function<void(size_t slide, size_t frame, const std::vector<uint32_t>& pixels)>;
  void PlayTable(const Framework::DeviceFactory& maker, const FrameSink& frame) {
    // The glass balls turn by one spin the process keeps: each player starts it afresh.
    SharedGlassBallSpin() = {};
    PlayerApp app(maker);
    ASSERT_TRUE(Start(app));
    auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
    gfx::Device& device = *app.GetFramework().GetDevice();
    for (size_t s = 0; s < std::size(kRehearsedSlides); ++s) {
      SCOPED_TRACE(kRehearsedSlides[s].name);
      const uint32_t index = PlayBefore(show, kRehearsedSlides[s].name);
      ASSERT_LT(index, show.slides.size());
      std::vector<uint32_t> pixels;
      for (size_t f = 0; f < kFramesPerSlide; ++f) {
        if (f == size_t(kFramesBefore)) show.GoToSlide(index);
        app.GetFramework().ContinueFrames(1, f < size_t(kFramesBefore) ? kFrameStep : 0.25);
        ASSERT_TRUE(device.ReadPixels(*device.GetBackBuffer(), &pixels));
        frame(s, f, pixels);
      }
    }
  }
  static constexpr size_t kFramesPerSlide = size_t(kFramesBefore) + 3;
};

// Prepared while the slide before plays, the first frame of such a slide
// makes no program, and draws no effect in a state it has not drawn in
// before (in a rehearsal or in an earlier frame); without the rehearsals the
// same frames make some programs.
TEST_F(SlideRehearsal, TheFirstFrameOfARehearsedSlideMakesNoProgram) {
  size_t madeUnrehearsed = 0;
  for (const bool rehearsed : {true, false}) {
    SCOPED_TRACE(rehearsed ? "rehearsed" : "unrehearsed");
    PlayerApp app(rehearsed ? test::MakeGlDeviceOf<DrawStateNotingDevice> : test::MakeUnrehearsedDevice);
    ASSERT_TRUE(Start(app));
    auto* gl = dynamic_cast<gfx::GlDevice*>(app.GetFramework().GetDevice());
    if (!gl) GTEST_SKIP() << "no OpenGL device can be made here";
    auto* noting = dynamic_cast<DrawStateNotingDevice*>(gl);
    auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
    for (const RehearsedSlide& slide : kRehearsedSlides) {
      SCOPED_TRACE(slide.name);
      const uint32_t index = PlayBefore(show, slide.name);
      ASSERT_LT(index, show.slides.size());
      app.GetFramework().ContinueFrames(kFramesBefore, kFrameStep);
      // The frames spend a few milliseconds each on it: on a slow machine
      // (a sanitizer build) effects with many programs are not done yet.
      ASSERT_TRUE(show.slides[index]->PrepareAhead(std::chrono::steady_clock::time_point::max()));
      show.GoToSlide(index);
      const size_t before = gl->ProgramCount();
      const size_t statesBefore = noting ? noting->unrehearsed_states : 0;
      app.GetFramework().ContinueFrames(1, kFrameStep);
      if (rehearsed) {
        EXPECT_EQ(gl->ProgramCount(), before);
        ASSERT_TRUE(noting);
        EXPECT_EQ(noting->unrehearsed_states, statesBefore);
      } else {
        madeUnrehearsed += gl->ProgramCount() - before;
      }
    }
  }
  EXPECT_GT(madeUnrehearsed, 0u);
}

// Preparing such a slide asks its rehearsals, and the recording
// device records nothing of them: no state change, draw or clear. A slide
// whose objects cannot be rehearsed asks none. Every object is still found
// under its GUID: the twins that stood in took GUIDs of their own.
TEST_F(SlideRehearsal, ARehearsalRecordsNothing) {
  PlayerApp app([](Window& w) {
    return std::make_unique<RehearsalCountingDevice>(w.DrawableSize().width, w.DrawableSize().height);
  });
  SRand(1);
  ASSERT_TRUE(app.Start(window_.get(), nullptr));
  app.GetFramework().RunFrames(1, kFrameStep);
  auto& device = static_cast<RehearsalCountingDevice&>(*app.GetFramework().GetDevice());
  auto& show = dynamic_cast<TQ_SlideShow_Light&>(*app.Root());
  std::vector<RehearsedSlide> slides(std::begin(kRehearsedSlides), std::end(kRehearsedSlides));
  slides.push_back({"Falling leaves", 0});
  for (const RehearsedSlide& slide : slides) {
    SCOPED_TRACE(slide.name);
    const uint32_t index = IndexOfSlide(show, slide.name);
    ASSERT_LT(index, show.slides.size());
    device.ClearLog();
    device.rehearsals = 0;
    EXPECT_TRUE(show.slides[index]->PrepareAhead(std::chrono::steady_clock::time_point::max(),
                                                 [](TQ_2D_Light& renderer) { renderer.DrawBorders(); }));
    EXPECT_EQ(device.rehearsals, slide.rehearsals);
    EXPECT_TRUE(device.Changes().empty());
    EXPECT_TRUE(device.Draws().empty());
    EXPECT_TRUE(device.Clears().empty());
    for (const auto& object : show.slides[index]->firstRender) {
      if (const auto* made = dynamic_cast<const TQ_ABObj*>(object.Get())) {
        EXPECT_EQ(GuidMap::Instance().Find(made->Constructor().guid), made);
      }
    }
  }
}

// The rehearsals leave nothing a frame sees: with the table's slides played in
// turn on one player, the frames of the slide playing while they run, then
// the first frames of each such slide, under the fade at 3/4, 1/2 and 1/4,
// are those of a device that rehearses nothing, pixel for pixel, and show
// more than the fade's colour.
TEST_F(SlideRehearsal, TheFramesAfterARehearsalAreTheFramesWithout) {
  std::vector<std::vector<std::vector<uint32_t>>> unrehearsed(std::size(kRehearsedSlides));
  PlayTable(test::MakeUnrehearsedDevice,
            [&](size_t slide, size_t, const std::vector<uint32_t>& pixels) { unrehearsed[slide].push_back(pixels); });
  if (HasFailure()) return;
  PlayTable(MakeGlDevice, [&](size_t slide, size_t f, const std::vector<uint32_t>& pixels) {
    SCOPED_TRACE(f);
    ASSERT_EQ(pixels.size(), 320u * 180u);
    ASSERT_LT(f, unrehearsed[slide].size());
    EXPECT_TRUE(pixels == unrehearsed[slide][f]);
    if (f < size_t(kFramesBefore)) return;  // the slide before is still fading in
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels.front(); }),
              320 * 180 / 4);
  });
}

}  // namespace
}  // namespace zor
