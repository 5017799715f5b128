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
//
// BM_DemoSlides plays every slide the same way, one after the other, entered
// as a text link enters it (the show's GoToSlide, then the next frame). The
// first frame (the switch and its draw) is timed alone; a few frames then
// carry the clock to the middle of the slide (after its fade-in, half of its
// showing), a few more at 1/60 s warm it, and kSteadyFrames are timed there.
// It prints per slide the steady frame (the median), its ratio to that of the
// plain picture slide (the first) and the first frame's ratio to the steady
// one, with the part of the first frame that the switch itself takes
// (enter_ms: GoToSlide, before the frame), and the slowest of the kEarlyFrames
// frames after the first (early_ms), at 1/60 s, with its ratio to the steady
// one; the counters are the worst of each ratio over the show. It also
// prints how long the player took to start (load_ms: the project loaded and
// its opening prepared), so that work moved out of a first frame into the
// load is seen where a viewer waits for it. The first
// slide is played to its middle at the fixed step, as the show plays it, so
// that the pictures made while the project loaded are uploaded as in play; it
// is played once more at the end, as a check of the baseline.
// The heap is set up as the player's main sets it (KeepLargeBlocksForReuse):
// under glibc's own settings the megabytes that the rasteriser takes and
// frees in every frame (about 4 MB in the pond's) can go back to the system
// each time and be faulted in afresh in the next frame, as the blocks
// allocated before them happen to lie: a slide's steady frame then changed
// with what was made while earlier slides played (the pond's 34 -> 48-88 ms,
// a thousand page faults a frame, after the next slide's programs were made).
// ZOR_BENCH_REAL_TIME=1 plays every slide its whole length (below).
// ZOR_BENCH_SLIDES="name;name" plays only the slides so named after the plain
// one (a quicker look at a few); their first frames then come without the
// preparation the slide before them makes, so only the full run's first-frame
// ratios count.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/median.h"
#include "bench/support/player_window.h"
#include "core/zor_string.h"
#include "platform/device/device.h"
#include "platform/framework/large_blocks.h"
#include "player/app/player_app.h"
#include "player/show/slide_show.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

const bool kBlocksKept = (KeepLargeBlocksForReuse(), true);

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrames = 900;
constexpr double kStep = 1.0 / 60.0;

// The player on its window, playing the embedded demo; the app goes first.
struct DemoPlayer {
  std::unique_ptr<Window> window;
  std::unique_ptr<PlayerApp> app;
};

// False, with the benchmark skipped, when the demo cannot be started. The
// start (loading and preparing the project) is timed into `load_ms`.
bool StartDemo(benchmark::State& state, DemoPlayer& player, double* load_ms = nullptr) {
  player.window = bench::StartPlayerWindow(state, kWidth, kHeight);
  if (!player.window) return false;
  player.app = std::make_unique<PlayerApp>();
  const auto start = std::chrono::steady_clock::now();
  const bool started = player.app->Start(player.window.get(), nullptr);
  glFinish();
  if (load_ms) *load_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (started) return true;
  state.SkipWithError("no OpenGL device on the offscreen window");
  return false;
}

void BM_DemoFrames(benchmark::State& state) {
  DemoPlayer player;
  if (!StartDemo(state, player)) return;
  Framework& framework = player.app->GetFramework();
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
}
BENCHMARK(BM_DemoFrames)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int kEarlyFrames = 8, kMidwayFrames = 8, kWarmFrames = 4, kSteadyFrames = 24;

// Milliseconds of wall time that `frames` frames take, each finished.
double FramesMs(Framework& framework, int frames, double step) {
  const auto start = std::chrono::steady_clock::now();
  framework.ContinueFrames(frames, step);
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ZOR_BENCH_REAL_TIME=1: an entered slide plays to its middle, and after its
// steady frames on to its end, as a show plays it: each frame steps the
// clock by the wall time the frame before took (at least 1/60 s). The
// preparation of the next slide then gets the frames a show gives it, which
// the few long steps do not: it makes one piece a frame, and where the
// driver keeps no compiled shaders (a first play) the pieces of a slide can
// outnumber those frames. Slower: every slide plays its whole length.
const bool kRealTime = std::getenv("ZOR_BENCH_REAL_TIME") != nullptr;

// Plays `seconds` of the show, each frame stepping the clock by the wall time of the one before.
void PlayInRealTime(Framework& framework, double seconds) {
  double step = kStep;
  for (double played = 0; played + step <= seconds;) {
    const double ms = FramesMs(framework, 1, step);
    played += step;
    step = std::max(kStep, ms / 1000.0);
  }
}

struct SlideTimes {
  double enter_ms = 0, first_ms = 0, early_ms = 0, steady_ms = 0, worst_ms = 0;
};

// Slide `index` entered (unless the show is just starting with it) and played to its middle.
SlideTimes PlaySlide(Framework& framework, TQ_SlideShow_Light& show, uint32_t index, bool enter) {
  SlideTimes times;
  const auto start = std::chrono::steady_clock::now();
  if (enter) show.GoToSlide(index);
  times.enter_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  framework.ContinueFrames(1, kStep);
  glFinish();
  times.first_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The frames after the first, at the fixed step: those in which the slide
  // gives back the heap's free pages and starts preparing the next one.
  for (int i = 0; i < kEarlyFrames; ++i) times.early_ms = std::max(times.early_ms, FramesMs(framework, 1, kStep));
  const TQ_SlideContainer& slide = *show.slides[index];
  const double middle = slide.fadeIn.value + slide.show.value * 0.5;
  const double midway = middle - double(1 + kEarlyFrames + kWarmFrames) * kStep;
  // The opening slide goes to its middle at the fixed step, an entered one in a few long steps.
  if (kRealTime && enter) PlayInRealTime(framework, midway);
  else if (midway > 0 && enter) framework.ContinueFrames(kMidwayFrames, midway / kMidwayFrames);
  else if (midway > 0) framework.ContinueFrames(int(midway / kStep), kStep);
  framework.ContinueFrames(kWarmFrames, kStep);
  glFinish();
  std::vector<double> steady;
  for (int i = 0; i < kSteadyFrames; ++i) steady.push_back(FramesMs(framework, 1, kStep));
  times.steady_ms = bench::Median(steady);
  for (double ms : steady) times.worst_ms = std::max(times.worst_ms, ms);
  if (kRealTime && enter) PlayInRealTime(framework, slide.Length() - middle - double(kSteadyFrames) * kStep);
  return times;
}

// The slides ZOR_BENCH_SLIDES names, or every slide; the plain one always first.
std::vector<uint32_t> SlidesToPlay(const TQ_SlideShow_Light& show) {
  const char* names = std::getenv("ZOR_BENCH_SLIDES");
  const std::string wanted = names ? ";" + std::string(names) + ";" : std::string();
  std::vector<uint32_t> slides;
  for (uint32_t i = 0; i < show.slides.size(); ++i)
    if (i == 0 || wanted.empty() || wanted.find(";" + ToUtf8(show.slides[i]->name.value) + ";") != std::string::npos)
      slides.push_back(i);
  return slides;
}

void BM_DemoSlides(benchmark::State& state) {
  DemoPlayer player;
  double load_ms = 0;
  if (!StartDemo(state, player, &load_ms)) return;
  auto* show = dynamic_cast<TQ_SlideShow_Light*>(player.app->Root());
  Framework& framework = player.app->GetFramework();
  if (!show || show->slides.empty() || framework.GetDevice()->BackBufferWidth() != kWidth ||
      framework.GetDevice()->BackBufferHeight() != kHeight) {
    state.SkipWithError("no 1280x720 show");
    return;
  }
  framework.RunFrames(0, kStep);  // the clock starts at 0 and then moves by the fixed step
  for (auto _ : state) {
    const std::vector<uint32_t> slides = SlidesToPlay(*show);
    std::vector<SlideTimes> times;
    for (uint32_t i : slides) times.push_back(PlaySlide(framework, *show, i, i > 0));
    const double plain = times[0].steady_ms;
    std::printf("project loaded in %.2f ms; first frame %.2f ms\n", load_ms, times[0].first_ms);
    std::printf("plain slide: %.2f ms; played again at the end: %.2f ms\n", plain,
                PlaySlide(framework, *show, 0, true).steady_ms);
    double worst_ratio = 0, worst_first = 0, worst_early = 0;
    std::printf("%4s %-40s %9s %6s %9s %6s %9s %9s %6s %9s\n", "#", "slide", "steady_ms", "ratio", "first_ms", "first",
                "enter_ms", "early_ms", "early", "worst_ms");
    for (uint32_t i = 0; i < times.size(); ++i) {
      const SlideTimes& t = times[i];
      const double ratio = t.steady_ms / plain, first = t.first_ms / t.steady_ms, early = t.early_ms / t.steady_ms;
      worst_ratio = std::max(worst_ratio, ratio);
      worst_first = std::max(worst_first, first);
      worst_early = std::max(worst_early, early);
      std::printf("%4u %-40.40s %9.2f %6.2f %9.2f %6.2f %9.2f %9.2f %6.2f %9.2f\n", slides[i],
                  ToUtf8(show->slides[slides[i]]->name.value).c_str(), t.steady_ms, ratio, t.first_ms, first,
                  t.enter_ms, t.early_ms, early, t.worst_ms);
    }
    std::fflush(stdout);
    state.counters["plain_ms"] = plain;
    state.counters["load_ms"] = load_ms;
    state.counters["worst_ratio"] = worst_ratio;
    state.counters["worst_first_ratio"] = worst_first;
    state.counters["worst_early_ratio"] = worst_early;
  }
}
BENCHMARK(BM_DemoSlides)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
