// Not a timing: the embedded demo played on the recording device, every
// clear and draw of every slide written one line each (states, targets,
// textures and a hash of the vertex and index bytes), once as on a GPU and
// once as on the software rasteriser. Two builds' logs, compared with diff,
// tell whether a change to speed up software play altered what a GPU draws.
//
// The log goes to the file ZOR_DRAW_LOG names (demo_draw_log.txt by
// default). Each slide is entered as a text link enters it and drawn for four
// frames, the clock moving by 0.75 s a frame, from the same random seed.
// The one thing that differs between two runs of one build: the velocity
// field's particles follow the process clock, not the show's, so the bytes of
// their draws ("Particles: motion laws") change from run to run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "bench/support/player_window.h"
#include "core/random.h"
#include "core/zor_string.h"
#include "platform/device/recording/software_recording_device.h"
#include "player/app/player_app.h"
#include "player/show/slide_show.h"
#include "tests/support/frame_log.h"

namespace {

using namespace zor;

constexpr int kWidth = 1280, kHeight = 720, kFramesPerSlide = 4;
constexpr double kStep = 0.75;

// Every slide's frames as drawn on a device that does or does not report a software rasteriser.
bool LogDemo(Window& window, bool software, std::ofstream& out) {
  PlayerApp app([software](Window& w) {
    return std::make_unique<gfx::SoftwareRecordingDevice>(w.DrawableSize().width, w.DrawableSize().height, software);
  });
  SRand(1);
  if (!app.Start(&window, nullptr)) return false;
  auto* show = dynamic_cast<TQ_SlideShow_Light*>(app.Root());
  if (!show) return false;
  auto& device = static_cast<gfx::RecordingDevice&>(*app.GetFramework().GetDevice());
  app.GetFramework().RunFrames(1, kStep);
  for (uint32_t n = 0; n < show->slides.size(); ++n) {
    show->GoToSlide(n);
    out << (software ? "software" : "gpu") << " slide " << n << " " << ToUtf8(show->slides[n]->name.value) << "\n";
    for (int frame = 0; frame < kFramesPerSlide; ++frame) {
      device.ClearLog();
      app.GetFramework().Render3DEnvironment();
      std::set<uint32_t> multiples;
      const test::FrameLog log(device, multiples, true);
      out << " frame " << frame << "\n";
      for (const std::string& line : log.lines) out << "  " << line << "\n";
    }
  }
  return true;
}

void BM_DemoDrawLog(benchmark::State& state) {
  const std::unique_ptr<Window> window = bench::StartPlayerWindow(state, kWidth, kHeight);
  if (!window) return;
  const char* path = std::getenv("ZOR_DRAW_LOG");
  std::ofstream out(path ? path : "demo_draw_log.txt");
  for (auto _ : state) {
    if (!LogDemo(*window, false, out) || !LogDemo(*window, true, out)) state.SkipWithError("the demo did not start");
  }
  if (!out) state.SkipWithError("the log could not be written");
}
BENCHMARK(BM_DemoDrawLog)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
