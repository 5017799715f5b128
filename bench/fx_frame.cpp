// One slide frame at 1280x720 with five full-screen image effects (blur,
// rotation, colour shift, light II, radial wave), each in a pass of its own;
// the "water_fire" cases take water, waterfall (16 layers), fire, cloud and
// bump instead, and "waterfall_16_vs_1" times the waterfall at 16 layers
// against 1 ("gl_ratio").
//
// BM_FxFramePlayerCpu runs it on the recording device, which draws nothing,
// frame by frame against the same slide without the effects: "effects_us"
// and "plain_us" are the player's CPU time per frame (with the recorder's
// bookkeeping), "ratio" their quotient and "us_per_effect" the difference
// shared by the five (goal below 100); "draws" and "plain_draws" count the
// draws of a frame (each effect here covers the whole picture, so every draw
// beyond the plain slide's is a full-screen one: set against bench_pass_floor,
// the least a software rasteriser can take for the frame).
// BM_FxFrameGl draws it on the headless OpenGL back end against the same
// slide with five plain copies of the picture in passes ("TQ_BackgroundCopy",
// mode 1): "effects_ms", "copies_ms" and their "gl_ratio"; "allocs_per_frame"
// counts the allocations of a frame with the effects beyond one with the
// copies, which draw through the same renderer and device (goal 0); "plain_ms"
// and "plain_ratio" compare with the slide without effects, drawn straight to
// the back buffer. "blur_alone" draws the blur and four copies against the
// five copies.
// BM_ProjectSlideGl plays, as the player does, a project of one slide holding
// every image effect of the demo's effect slides at once
// (tools/demo/all_effects_slide.cpp, as make_demo --bench writes it), in
// turns with the same slide without its effects: "frame_ms" per frame and
// "gl_ratio" against the plain slide. BM_ProjectSlideGlEach times each of
// those effects alone on the slide.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/composition/register_all_classes.h"
#include "bench/support/player_window.h"
#include "player/app/player_app.h"
#include "player/app/project_loader.h"
#include "tools/demo/all_effects_slide.h"
#include "bench/gl_bench_device.h"
#include "bench/support/allocation_count.h"
#include "bench/support/median.h"
#include "fx/effects/background_copy.h"
#include "fx/effects/blure_fx.h"
#include "fx/effects/color_shift_fx.h"
#include "fx/effects/light_fx_ii.h"
#include "fx/effects/radial_wave_fx.h"
#include "fx/effects/rotation_fx.h"
#include "fx/water_fire/bump_fx.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/fire_fx.h"
#include "fx/water_fire/water_fx.h"
#include "fx/water_fire/waterfall_fx.h"
#include "platform/device/device.h"
#include "platform/device/recording/recording_device.h"
#include "platform/effects/effect_registry.h"
#include "player/device/device_record.h"
#include "player/render/device_effect.h"
#include "player/show/slide_container.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kEffects = 5;

using Effects = std::vector<std::unique_ptr<TQ_FX_Constructor>>;

// A slide over a 1024 x 512 picture with the given image effects, each
// drawing through our effect of its family.
struct Slide {
  Slide(gfx::Device& device, std::vector<std::unique_ptr<TQ_FX_Constructor>> effects) {
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = &device;
    record.backBufferWidth = kWidth;
    record.backBufferHeight = kHeight;
    record.targetMultiple = 3;
    context.MakeCurrent();
    renderer = new TQ_2D_Light;
    slide.renderer = TQ_SafePtr<TQ_2D_Light>(renderer);
    auto picture = device.CreateTexture(1024, 512, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
    renderer->screenQuad.CreateBuffer();
    renderer->screenQuad.SetPictureTexture({picture, 1024, 512, 0.5f});
    context.CreateBorderQuads();
    renderer->OnResetDevice();
    QuadRect full;
    full.SetFullBackBuffer();
    renderer->MapPicture(full);
    for (const auto& stored : effects) {
      slide.firstRender.emplace_back(stored->CreateRenderObject());
      TQ_FX_Constructor& fx = dynamic_cast<TQ_BrushObj&>(*slide.firstRender.back()).Effect();
      fx.effect = std::make_shared<DeviceEffect>(
          std::make_shared<Effect>(device, FindEffectFamily(fx.EffectFamilyName())->description));
    }
  }
  ~Slide() {
    slide.firstRender.clear();
    context.DestroyBorderQuads();
    CurrentDeviceRecord() = DeviceRecord{};
  }

  void Frame(gfx::Device& device, float t) {
    context.MakeCurrent();
    for (const auto& object : slide.firstRender) object->Update(t);
    device.BeginScene();
    slide.Render(slide.firstRender);
    renderer->DrawBorders();
    device.EndScene();
  }

  RenderContext context;
  TQ_SlideContainer slide;
  TQ_2D_Light* renderer = nullptr;
};

Effects FiveEffects() {
  std::vector<std::unique_ptr<TQ_FX_Constructor>> effects;
  auto blur = std::make_unique<TQ_BlureFX>();
  blur->radius.value = 8;
  auto rotation = std::make_unique<TQ_RotationFX>();
  rotation->SetCentre({512, 256, 0});
  auto shift = std::make_unique<TQ_ColorShiftFX>();
  auto light = std::make_unique<TQ_LightFX_II>();
  light->intensity.SetValue(50);
  auto wave = std::make_unique<TQ_RadialWaveFX>();
  wave->SetCentre({512, 256, 0});
  effects.push_back(std::move(blur));
  effects.push_back(std::move(rotation));
  effects.push_back(std::move(shift));
  effects.push_back(std::move(light));
  effects.push_back(std::move(wave));
  for (const auto& fx : effects) fx->mode.value = TQ_FX_Constructor::kOwnPass;
  return effects;
}

// A waterfall over the whole picture with `layers` layers and its noise pass.
std::unique_ptr<TQ_FX_Constructor> Waterfall(uint32_t layers) {
  auto fall = std::make_unique<TQ_WaterfallFX>();
  fall->quad.SetCentredRect(1024, 512, 512, 256, 0);
  fall->layerCount.value = layers;
  fall->noiseAmplitude.SetValue(50);
  return fall;
}

Effects FiveWaterFire() {
  Effects effects;
  effects.push_back(std::make_unique<TQ_WaterFX>());
  effects.push_back(Waterfall(16));
  effects.push_back(std::make_unique<TQ_FireFX>());
  effects.push_back(std::make_unique<TQ_CloudFX>());
  effects.push_back(std::make_unique<TQ_BumpFX>());
  for (const auto& fx : effects) fx->quad.SetCentredRect(1024, 512, 512, 256, 0);
  return effects;
}

Effects Waterfall16() {
  Effects effects;
  effects.push_back(Waterfall(16));
  return effects;
}

Effects Waterfall1() {
  Effects effects;
  effects.push_back(Waterfall(1));
  return effects;
}

std::vector<std::unique_ptr<TQ_FX_Constructor>> FiveCopies() {
  std::vector<std::unique_ptr<TQ_FX_Constructor>> copies;
  for (int i = 0; i < kEffects; ++i) {
    auto copy = std::make_unique<TQ_BackgroundCopy>();
    copy->mode.value = TQ_FX_Constructor::kOwnPass;
    copies.push_back(std::move(copy));
  }
  return copies;
}

void BM_FxFramePlayerCpu(benchmark::State& state, Effects (*make)()) {
  RegisterAllClasses();
  gfx::RecordingDevice device(kWidth, kHeight);
  Slide effects(device, make());
  Slide plain(device, {});
  double effectsSeconds = 0, plainSeconds = 0;
  float t = 0;
  for (int warm = 0; warm < 3; ++warm) {
    effects.Frame(device, t += 0.02f);
    plain.Frame(device, t);
    device.ClearLog();
  }
  effects.Frame(device, t);
  state.counters["draws"] = double(device.Draws().size());
  device.ClearLog();
  plain.Frame(device, t);
  state.counters["plain_draws"] = double(device.Draws().size());
  device.ClearLog();
  for (auto _ : state) {
    t += 0.02f;
    double start = test::CpuSeconds();
    effects.Frame(device, t);
    effectsSeconds += test::CpuSeconds() - start;
    device.ClearLog();
    start = test::CpuSeconds();
    plain.Frame(device, t);
    plainSeconds += test::CpuSeconds() - start;
    device.ClearLog();
  }
  const double frames = double(state.iterations());
  state.counters["effects_us"] = effectsSeconds * 1e6 / frames;
  state.counters["plain_us"] = plainSeconds * 1e6 / frames;
  state.counters["ratio"] = effectsSeconds / plainSeconds;
  state.counters["us_per_effect"] = (effectsSeconds - plainSeconds) * 1e6 / frames / kEffects;
}
BENCHMARK_CAPTURE(BM_FxFramePlayerCpu, base, FiveEffects);
BENCHMARK_CAPTURE(BM_FxFramePlayerCpu, water_fire, FiveWaterFire);

void BM_FxFrameGl(benchmark::State& state, Effects (*make)(), Effects (*baseline)()) {
  RegisterAllClasses();
  const test::OffscreenGlWindow w(kWidth, kHeight);
  const std::unique_ptr<gfx::Device> device = bench::GlDeviceOrSkip(w, state);
  if (!device) return;
  Slide effects(*device, make());
  Slide copies(*device, baseline());
  Slide plain(*device, {});
  double effectsSeconds = 0, copiesSeconds = 0, plainSeconds = 0;
  int64_t extraAllocations = 0;
  float t = 0;
  auto timed = [&](Slide& slide, int64_t sign) {
    const uint64_t before = bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    slide.Frame(*device, t);
    device->Present();
    glFinish();
    extraAllocations += sign * int64_t(bench::AllocationCount() - before);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (int warm = 0; warm < 3; ++warm) {
    timed(effects, 0);
    timed(copies, 0);
    timed(plain, 0);
  }
  for (auto _ : state) {
    t += 0.02f;
    effectsSeconds += timed(effects, 1);
    copiesSeconds += timed(copies, -1);
    plainSeconds += timed(plain, 0);
  }
  const double frames = double(state.iterations());
  state.counters["effects_ms"] = effectsSeconds * 1e3 / frames;
  state.counters["copies_ms"] = copiesSeconds * 1e3 / frames;
  state.counters["plain_ms"] = plainSeconds * 1e3 / frames;
  state.counters["gl_ratio"] = effectsSeconds / copiesSeconds;
  state.counters["plain_ratio"] = effectsSeconds / plainSeconds;
  state.counters["software"] = device->SoftwareRasteriser();
  state.counters["allocs_per_frame"] = double(extraAllocations) / frames;
}
BENCHMARK_CAPTURE(BM_FxFrameGl, base, FiveEffects, FiveCopies)->Unit(benchmark::kMillisecond);
// The blur among four plain copies: what the blur costs beyond a copy.
Effects BlurAndFourCopies() {
  Effects effects = FiveCopies();
  effects[0] = std::move(FiveEffects()[0]);
  return effects;
}
BENCHMARK_CAPTURE(BM_FxFrameGl, blur_alone, BlurAndFourCopies, FiveCopies)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FxFrameGl, water_fire, FiveWaterFire, FiveCopies)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FxFrameGl, waterfall_16_vs_1, Waterfall16, Waterfall1)->Unit(benchmark::kMillisecond);

// Plays the fixture's show as the player does: "frames" frames after three to
// warm up, in ms per frame; negative when no OpenGL device can be made.
double PlayedMs(Window& window, demo::DemoBuilder& fixture, int64_t frames, double* width = nullptr,
                double* software = nullptr) {
  fixture.RefileGuidPictures();  // writing a project empties the document's table of them
  const std::string project = SaveProject(fixture.Show(), fixture.Document());
  auto app = std::make_unique<PlayerApp>();
  if (!app->Init(&window, &window, true)) return -1;
  app->AdoptRoot(LoadProjectBytes({reinterpret_cast<const uint8_t*>(project.data()), project.size()}));
  app->StartScene();
  app->Root()->SetFitMode(1);
  Framework& framework = app->GetFramework();
  framework.RunFrames(1, 1.0 / 60);  // the clock starts at 0 and then moves by the fixed step
  for (int warm = 0; warm < 3; ++warm) framework.Render3DEnvironment();
  glFinish();
  const auto wall = std::chrono::steady_clock::now();
  for (int64_t f = 0; f < frames; ++f) {
    framework.Render3DEnvironment();
    glFinish();
  }
  if (width) *width = framework.GetDevice()->BackBufferWidth();
  if (software) *software = framework.GetDevice()->SoftwareRasteriser();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count() /
         double(frames);
}

using SlideObjects = std::vector<std::unique_ptr<TQ_ABObj_Constructor>>;

// The player's window and the project of the all-effects slide, played with
// the objects one chooses; Ready() is false, with the benchmark skipped, when
// either cannot be made.
class AllEffectsStage {
 public:
  explicit AllEffectsStage(benchmark::State& state) : state_(state) {
    window_ = bench::StartPlayerWindow(state, kWidth, kHeight);
    if (!window_) return;
    fixture_ = std::make_unique<demo::DemoBuilder>("/tmp/bench_fx_frame_fixture");
    if (demo::AddAllEffectsSlide(*fixture_)) return;
    state.SkipWithError("the fixture's pictures cannot be made");
    fixture_.reset();
  }
  bool Ready() const { return fixture_ != nullptr; }

  // The slide's objects, taken out of it.
  SlideObjects TakeObjects() { return std::move(fixture_->Show().slides[0]->firstObjects); }

  // PlayedMs with `objects` on the slide (given back afterwards); negative,
  // with the benchmark skipped, when no OpenGL device can be made.
  double Played(SlideObjects& objects, int64_t frames, double* width = nullptr, double* software = nullptr) {
    SlideObjects& slide = fixture_->Show().slides[0]->firstObjects;
    std::swap(slide, objects);
    const double ms = PlayedMs(*window_, *fixture_, frames, width, software);
    std::swap(slide, objects);
    if (ms < 0) state_.SkipWithError("no OpenGL device on the offscreen window");
    return ms;
  }

 private:
  benchmark::State& state_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<demo::DemoBuilder> fixture_;
};

// The slide with every effect and the same slide without them take turns,
// so that both see the same load on a shared machine: "frame_ms" and
// "plain_ms" are their median frames, "gl_ratio" the median ratio of a turn
// with the effects to the plain turn before it.
void BM_ProjectSlideGl(benchmark::State& state) {
  constexpr int kTurns = 5, kTurnFrames = 12;
  AllEffectsStage stage(state);
  if (!stage.Ready()) return;
  SlideObjects effects = stage.TakeObjects(), none;
  std::vector<double> own, plain, ratios;
  double width = 0, software = 0;
  for (auto _ : state)
    for (int turn = 0; turn < kTurns; ++turn) {
      plain.push_back(stage.Played(none, kTurnFrames));
      own.push_back(stage.Played(effects, kTurnFrames, &width, &software));
      if (plain.back() < 0 || own.back() < 0) return;
      ratios.push_back(own.back() / plain.back());
    }
  state.counters["frame_ms"] = bench::Median(own);
  state.counters["plain_ms"] = bench::Median(plain);
  state.counters["gl_ratio"] = bench::Median(ratios);
  state.counters["effects"] = double(effects.size());
  state.counters["width"] = width;
  state.counters["software"] = software;
}
BENCHMARK(BM_ProjectSlideGl)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The class of `object`, without its namespace.
std::string ClassName(const TQ_ABObj_Constructor& object) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status),
                                              std::free);
  const std::string full = status == 0 && name ? name.get() : typeid(object).name();
  return full.substr(full.rfind(':') == std::string::npos ? 0 : full.rfind(':') + 1);
}

// Each effect of that slide alone on it: "<nn>_<class>_ms" is what it adds
// to the plain slide's frame, nn its place on the slide.
void BM_ProjectSlideGlEach(benchmark::State& state) {
  AllEffectsStage stage(state);
  if (!stage.Ready()) return;
  SlideObjects all = stage.TakeObjects(), none;
  for (auto _ : state) {
    const double plain = stage.Played(none, 20);
    if (plain < 0) return;
    state.counters["plain_ms"] = plain;
    for (size_t n = 0; n < all.size(); ++n) {
      const std::string name = (n < 10 ? "0" : "") + std::to_string(n) + "_" + ClassName(*all[n]) + "_ms";
      SlideObjects one;
      one.push_back(std::move(all[n]));
      state.counters[name] = stage.Played(one, 10) - plain;
      all[n] = std::move(one.back());
    }
  }
}
BENCHMARK(BM_ProjectSlideGlEach)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
