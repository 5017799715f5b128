// The embedded demo played as the player plays it (PlayerApp started with no
// file), at 1280x720 on the headless back end: SDL's offscreen driver with
// OpenGL on Mesa's software rasteriser. A fixed number of frames with a fixed
// step of 1/60 s (15 s of the show: two slides, their fades and cameras), each
// frame finished (glFinish) before the next so that the rasteriser's work is
// counted in the frame that asked for it.
//
// Counters: "fps" is frames per second of wall time; "process_cpu_ms" the CPU
// time of the whole process per frame (the rasteriser's threads included);
// "thread_cpu_ms" that of the player's own thread.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <memory>

#include "bench/support/player_window.h"
#include "platform/device/device.h"
#include "player/app/player_app.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrames = 900;
constexpr double kStep = 1.0 / 60.0;

void BM_DemoFrames(benchmark::State& state) {
  std::unique_ptr<Window> window = bench::StartPlayerWindow(state, kWidth, kHeight);
  if (!window) return;
  auto app = std::make_unique<PlayerApp>();
  if (!app->Start(window.get(), nullptr)) {
    state.SkipWithError("no OpenGL device on the offscreen window");
    return;
  }
  Framework& framework = app->GetFramework();
  framework.RunFrames(1, kStep);  // the clock starts at 0 and then moves by the fixed step
  glFinish();

  const double process = test::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread = test::CpuSeconds();
  const auto wall = std::chrono::steady_clock::now();
  for (auto _ : state) {
    framework.Render3DEnvironment();
    glFinish();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  const double frames = double(state.iterations());
  state.counters["fps"] = frames / seconds;
  state.counters["process_cpu_ms"] = (test::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) * 1e3 / frames;
  state.counters["thread_cpu_ms"] = (test::CpuSeconds() - thread) * 1e3 / frames;
  state.counters["width"] = framework.GetDevice()->BackBufferWidth();
  state.counters["height"] = framework.GetDevice()->BackBufferHeight();
  if (framework.GetDevice()->BackBufferWidth() != kWidth || framework.GetDevice()->BackBufferHeight() != kHeight)
    state.SkipWithError("the back buffer is not 1280x720");
  app.reset();
}
BENCHMARK(BM_DemoFrames)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
