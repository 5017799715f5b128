// One slide frame at 1280x720: the picture through a moving camera and two
// objects that read the composed picture, so the frame is composed off screen
// (at three times the back buffer, or its own size where the device refuses
// that, as one on a software rasteriser does) and passes twice.
//
// BM_SlideFrameGl/composed draws it on the headless OpenGL back end, after
// BM_SlideFrameGl/plain, the same picture drawn straight to the back buffer:
// "frame_ms" is the wall time of a frame including the rasteriser,
// "thread_cpu_ms" the calling thread's CPU time, "gl_ratio" the frame's time
// over the plain slide's and "target_width" the width the picture was
// composed at. BM_SlideFramePlayerCpu runs the composed frame on the
// recording device, which draws nothing: its "player_cpu_ms" is the player's
// own CPU time per frame (with the recorder's bookkeeping, so an upper bound).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/gl_bench_device.h"
#include "platform/device/device.h"
#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/render/slide_renderer.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr int kWidth = 1280, kHeight = 720;

class ReadingObject : public SlideDrawItem {
 public:
  bool IsActive() const override { return true; }
  bool ReadsComposedBackground() const override { return true; }
  int32_t NeedsPass() const override { return 1; }
  uint32_t DepthPercent() const override { return 80; }
  void Render(TQ_2D_Light& renderer, int32_t&) override { benchmark::DoNotOptimize(renderer.GetCurrentTarget()); }
};

// A slide with its picture and, when composed, a wandering camera and two
// reading objects.
struct Slide {
  Slide(gfx::Device& device, bool composed) : composed(composed) {
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = &device;
    record.backBufferWidth = kWidth;
    record.backBufferHeight = kHeight;
    record.targetMultiple = 3;
    context.MakeCurrent();
    auto picture = device.CreateTexture(1024, 512, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED);
    renderer.screenQuad.CreateBuffer();
    renderer.screenQuad.SetPictureTexture({picture, 1024, 512, 0.5f});
    context.CreateBorderQuads();
    renderer.OnResetDevice();
    QuadRect full;
    full.SetFullBackBuffer();
    renderer.MapPicture(full);
    if (!composed) return;
    renderer.camera.cameraMode.value = CameraWander;
    renderer.SetCameraActive(true);
  }
  ~Slide() {
    context.DestroyBorderQuads();
    CurrentDeviceRecord() = DeviceRecord{};
  }

  void Frame(gfx::Device& device, float t) {
    renderer.UpdateCamera(t);
    device.BeginScene();
    device.Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    if (composed) renderer.BeginFrame();
    renderer.DrawBackground(0);
    renderer.RenderObjects(composed ? objects : std::vector<SlideDrawItem*>{}, composed ? 2 : 0);
    renderer.DrawBorders();
    device.EndScene();
  }

  RenderContext context;
  TQ_2D_Light renderer;
  ReadingObject a, b;
  std::vector<SlideDrawItem*> objects{&a, &b};
  bool composed;
};

double plain_frame_ms = 0;

void BM_SlideFramePlayerCpu(benchmark::State& state) {
  gfx::RecordingDevice device(kWidth, kHeight);
  Slide slide(device, true);
  float t = 0;
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    slide.Frame(device, t += 0.02f);
    device.ClearLog();
  }
  state.counters["player_cpu_ms"] = (test::CpuSeconds() - start) * 1e3 / double(state.iterations());
}
BENCHMARK(BM_SlideFramePlayerCpu);

void BM_SlideFrameGl(benchmark::State& state, bool composed) {
  const test::OffscreenGlWindow w(kWidth, kHeight);
  const std::unique_ptr<gfx::Device> device = bench::GlDeviceOrSkip(w, state);
  if (!device) return;
  Slide slide(*device, composed);
  float t = 0;
  for (int warm = 0; warm < 3; ++warm) {  // programs made, textures uploaded
    slide.Frame(*device, t += 0.02f);
    device->Present();
    glFinish();
  }
  const double start = test::CpuSeconds();
  const auto wall = std::chrono::steady_clock::now();
  for (auto _ : state) {
    slide.Frame(*device, t += 0.02f);
    device->Present();
    glFinish();
  }
  const double frames = double(state.iterations());
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count() / frames;
  if (!composed) plain_frame_ms = ms;
  state.counters["thread_cpu_ms"] = (test::CpuSeconds() - start) * 1e3 / frames;
  state.counters["frame_ms"] = ms;
  if (plain_frame_ms > 0) state.counters["gl_ratio"] = ms / plain_frame_ms;
  state.counters["target_width"] = composed ? slide.renderer.targets.width : kWidth;
  state.counters["software"] = device->SoftwareRasteriser();
}
BENCHMARK_CAPTURE(BM_SlideFrameGl, plain, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SlideFrameGl, composed, true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
