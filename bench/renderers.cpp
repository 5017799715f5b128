// The picture renderers' demo slides at 1280x720 against the plain slide with
// the same 1024x512 picture, in one run.
//
// BM_PlayerCpu/<slide> draws on the recording device, which draws nothing:
// "player_cpu_us" is the player's CPU time per frame (the recorder's own
// bookkeeping included), "ratio" and "us_added" compare it with the plain
// slide, measured first. BM_GlFrame/<slide> draws on the headless OpenGL back
// end in turns with the plain slide: "frame_ms" and "plain_ms" are the median
// wall times of a frame with the rasteriser, "gl_ratio" the median ratio of a
// turn to the plain turn before it, and "allocs_per_frame" the heap
// allocations (operator new) of the player and the device while a frame is
// submitted; the driver's own, made while it presents and finishes, are left
// out.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/composition/register_all_classes.h"
#include "bench/gl_bench_device.h"
#include "bench/support/allocation_count.h"
#include "bench/support/median.h"
#include "fx/renderers/fake_lake.h"
#include "fx/renderers/fake_undervater.h"
#include "fx/renderers/flame_light.h"
#include "fx/renderers/glass_ball_light.h"
#include "platform/device/device.h"
#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr int kWidth = 1280, kHeight = 720;
enum Kind { kPlain, kSwingingBall, kRollingBall, kLake, kFlame, kUnderwater };
const char* const kNames[] = {"plain", "swinging_ball", "rolling_ball", "lake", "flame_with_heat", "underwater"};

TextureRef Solid(gfx::Device& device, uint32_t w, uint32_t h, gfx::D3DFORMAT format) {
  return device.CreateTexture(w, h, 1, 0, format, gfx::D3DPOOL_MANAGED);
}

void File(TQ_DocResManager& document, const LinkKey& link, const TextureRef& texture, uint32_t w, uint32_t h) {
  TextureList& list = document.GetTextures(link);
  list.textures = {texture};
  list.width = w;
  list.height = h;
}

// A slide of the kind, set up as the demo sets it up, with its pictures in the document.
struct Slide {
  Slide(gfx::Device& device, Kind kind) {
    RegisterAllClasses();  // the effects the flame and the water draw with
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = &device;
    record.backBufferWidth = kWidth;
    record.backBufferHeight = kHeight;
    record.targetMultiple = 3;
    context.MakeCurrent();
    document.MakeCurrent();
    const LinkKey picture{u"picture.png", 1};
    File(document, picture, Solid(device, 1024, 512, gfx::D3DFMT_A8R8G8B8), 1024, 512);
    for (int64_t id : {7, 8, 58, 59, 62, 184})
      File(document, {u"common_res.dll", id}, Solid(device, 256, 256, gfx::D3DFMT_A8R8G8B8), 256, 256);
    File(document, {u"common_res.dll", 5}, Solid(device, 512, 256, gfx::D3DFMT_A8R8G8B8), 512, 256);
    switch (kind) {
      case kPlain: renderer = std::make_unique<TQ_2D_Light>(); break;
      case kSwingingBall: {
        auto ball = std::make_unique<TQ_GlassBallLight>();
        ball->showStand.value = 1;
        ball->ballSize.value = 70;
        renderer = std::move(ball);
        break;
      }
      case kRollingBall: {
        auto ball = std::make_unique<TQ_GlassBallLight>();
        ball->spinMode.value = 1;
        ball->backdropMode.value = 1;
        ball->lens.value = 40;
        renderer = std::move(ball);
        break;
      }
      case kLake: {
        auto lake = std::make_unique<FakeLake2D>();
        lake->waterHeight.value = 30;
        lake->rippleScale.value = 300;
        lake->rippleScale.Recompute();
        document.GetGuidTextureSlot(lake->NormalMapKey()) = Solid(device, 128, 128, gfx::D3DFMT_V8U8);
        renderer = std::move(lake);
        break;
      }
      case kFlame: renderer = std::make_unique<TQ_FlameLight>(); break;
      case kUnderwater: renderer = std::make_unique<FakeUndervater>(); break;
    }
    renderer->pictureLink.SetKey(picture);
    renderer->CreateDeviceObjects();
    renderer->MapPicture(QuadRect::FromSize(kWidth, kHeight));
    renderer->OnResetDevice();
    renderer->SetFitMode(FitContain);
  }
  ~Slide() {
    renderer.reset();
    SetCurrentDocument(nullptr);
    context.DestroyBorderQuads();
    CurrentDeviceRecord() = DeviceRecord{};
  }

  void Frame(gfx::Device& device, float t) {
    renderer->UpdateCamera(t);
    device.BeginScene();
    device.Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0, 1.0f, 0);
    const int32_t passes = renderer->NeedsPass() ? 1 : 0;
    if (passes > 0) renderer->BeginFrame();
    renderer->DrawBackground(0);
    renderer->RenderObjects({}, passes);
    renderer->DrawBorders();
    device.EndScene();
  }

  RenderContext context;
  TQ_DocResManager document;
  std::unique_ptr<TQ_2D_Light> renderer;
};

double plain_cpu_us = 0;

void BM_PlayerCpu(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  state.SetLabel(kNames[kind]);
  gfx::RecordingDevice device(kWidth, kHeight);
  Slide slide(device, kind);
  float t = 0;
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    slide.Frame(device, t += 0.02f);
    device.ClearLog();
  }
  const double us = (test::CpuSeconds() - start) * 1e6 / double(state.iterations());
  if (kind == kPlain) plain_cpu_us = us;
  state.counters["player_cpu_us"] = us;
  if (plain_cpu_us > 0) {
    state.counters["ratio"] = us / plain_cpu_us;
    state.counters["us_added"] = us - plain_cpu_us;
  }
}
BENCHMARK(BM_PlayerCpu)->DenseRange(kPlain, kUnderwater);

// One turn of the kind on the GL device: a fresh slide, as the player makes
// it when the slide comes up, three frames to warm (programs made, textures
// uploaded), then kTurnFrames frames timed; ms per frame. `allocated`, when
// given, counts the timed frames' allocations.
constexpr int kTurns = 9, kTurnFrames = 12;
double GlTurnMs(gfx::Device& device, Kind kind, float& t, uint64_t* allocated = nullptr) {
  Slide slide(device, kind);
  for (int warm = 0; warm < 3; ++warm) {
    slide.Frame(device, t += 0.02f);
    device.Present();
  }
  glFinish();
  const auto wall = std::chrono::steady_clock::now();
  for (int f = 0; f < kTurnFrames; ++f) {
    const uint64_t before = bench::AllocationCount();
    slide.Frame(device, t += 0.02f);
    if (allocated) *allocated += bench::AllocationCount() - before;
    device.Present();
    glFinish();
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count() / kTurnFrames;
}

// The kind and the plain slide take turns, so that both see the same load on
// a shared machine; the ratio is the median over the turns of the kind's turn
// to the plain turn just before it. The plain slide against itself shows how
// far the measurement swings.
void BM_GlFrame(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  state.SetLabel(kNames[kind]);
  const test::OffscreenGlWindow w(kWidth, kHeight);
  const std::unique_ptr<gfx::Device> device = bench::GlDeviceOrSkip(w, state);
  if (!device) return;
  std::vector<double> own, plain, ratios;
  uint64_t allocated = 0;
  float t = 0;
  for (auto _ : state)
    for (int turn = 0; turn < kTurns; ++turn) {
      plain.push_back(GlTurnMs(*device, kPlain, t));
      own.push_back(GlTurnMs(*device, kind, t, &allocated));
      ratios.push_back(own.back() / plain.back());
    }
  state.counters["frame_ms"] = bench::Median(own);
  state.counters["plain_ms"] = bench::Median(plain);
  state.counters["gl_ratio"] = bench::Median(ratios);
  state.counters["allocs_per_frame"] = double(allocated) / double(own.size() * kTurnFrames);
}
BENCHMARK(BM_GlFrame)->DenseRange(kPlain, kUnderwater)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
