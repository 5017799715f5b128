// Memory over a long show: the embedded demo played as the player plays it
// (PlayerApp started with no file, large blocks kept for reuse as at the
// player's start), its closing slide made timed so that the show loops, three
// times through with a fixed step on the headless back end (SDL's offscreen
// driver, OpenGL on Mesa's software rasteriser). Every slide is prepared at
// the start and keeps its render objects, so the first pass may grow as each
// slide first draws; a later pass should hold what the one before it held.
//
// Printed at the end of each pass (the frame on which the show wraps to its
// first slide): the resident size (VmRSS), the heap in use (malloc's blocks
// handed out, mapped ones included) and the heap malloc holds (in use and
// free). Counters: rss_mb_N, live_mb_N and held_mb_N for pass N, and
// "rss_growth_3" and "live_growth_3", what the third pass added in MB.
//
// Environment: ZOR_LONG_SHOW_STEP, the fixed step in seconds (default 0.25:
// what a pass keeps depends on what each slide makes and draws, not on how
// often it draws, and a pass of about 760 s then takes some 3000 frames);
// ZOR_LONG_SHOW_SIZE, the back buffer as WIDTHxHEIGHT (default 1280x720).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/player_window.h"
#include "platform/framework/large_blocks.h"
#include "player/app/player_app.h"
#include "player/show/slide_show.h"

namespace {

using namespace zor;

constexpr int kPasses = 3;
constexpr double kMiB = 1024.0 * 1024.0;

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / kMiB;
}

struct HeapFigures {
  double live = 0;  // blocks handed out, mapped ones included
  double held = 0;  // what malloc holds from the system, free blocks included
};

HeapFigures Heap() {
  const struct mallinfo2 info = mallinfo2();
  return {double(info.uordblks + info.hblkhd) / kMiB, double(info.arena + info.hblkhd) / kMiB};
}

double EnvDouble(const char* name, double fallback) {
  const char* text = std::getenv(name);
  return text ? std::atof(text) : fallback;
}

void BM_LongShowMemory(benchmark::State& state) {
  KeepLargeBlocksForReuse();
  int width = 1280, height = 720;
  if (const char* size = std::getenv("ZOR_LONG_SHOW_SIZE")) std::sscanf(size, "%dx%d", &width, &height);
  const double step = EnvDouble("ZOR_LONG_SHOW_STEP", 0.25);
  std::unique_ptr<Window> window = bench::StartPlayerWindow(state, width, height);
  if (!window) return;
  auto app = std::make_unique<PlayerApp>();
  if (!app->Start(window.get(), nullptr)) {
    state.SkipWithError("no OpenGL device on the offscreen window");
    return;
  }
  auto* show = dynamic_cast<TQ_SlideShow_Light*>(app->Root());
  if (!show || show->slides.size() < 2) {
    state.SkipWithError("the demo is not a show of several slides");
    return;
  }
  show->slides.back()->mode.value = TQ_SlideContainer::kTimed;
  double seconds = 0;
  for (const auto& slide : show->slides) seconds += slide->Length();
  std::printf("demo: %zu slides, %.0f s a pass, step %.4f s, %dx%d\n", show->slides.size(), seconds, step, width,
              height);
  std::printf("%-6s %9s %10s %10s %10s\n", "pass", "show_s", "rss_MB", "live_MB", "held_MB");
  Framework& framework = app->GetFramework();
  framework.RunFrames(1, step);  // the clock starts at 0 and then moves by the fixed step
  const HeapFigures start = Heap();
  std::printf("%-6s %9.1f %10.1f %10.1f %10.1f\n", "start", 0.0, ResidentMiB(), start.live, start.held);
  std::fflush(stdout);

  double rss[kPasses] = {}, live[kPasses] = {};
  int frames = 1;
  for (auto _ : state) {
    for (int pass = 0; pass < kPasses; ++pass) {
      // A pass ends on the frame that brings the first slide back.
      TQ_SlideContainer* last = show->slides.back().Get();
      bool on_last = false;
      for (;;) {
        framework.Render3DEnvironment();
        ++frames;
        TQ_SlideContainer* current = show->CurrentSlide();
        if (on_last && current != last) break;
        on_last = current == last;
      }
      const HeapFigures heap = Heap();
      rss[pass] = ResidentMiB();
      live[pass] = heap.live;
      std::printf("%-6d %9.1f %10.1f %10.1f %10.1f\n", pass + 1, (frames - 1) * step, rss[pass], live[pass], heap.held);
      std::fflush(stdout);
      const std::string n = std::to_string(pass + 1);
      state.counters["rss_mb_" + n] = rss[pass];
      state.counters["live_mb_" + n] = live[pass];
      state.counters["held_mb_" + n] = heap.held;
    }
  }
  state.counters["rss_growth_3"] = rss[2] - rss[1];
  state.counters["live_growth_3"] = live[2] - live[1];
  app.reset();
}
BENCHMARK(BM_LongShowMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
