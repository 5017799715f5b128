// The falling-code and water-ring renderers, each against a baseline measured
// in the same run:
// - BM_RippleStep: four sub-steps and the vertex build of a 65 536-vertex
//   grid, against writing as many vertices with constants ("ratio").
// - BM_CodeStep: one code step with its quad fill (1920x1080, glyph size 8),
//   against the quad fill alone.
// - BM_<renderer>SlidePlayerCpu: a 1280x720 slide frame on the recording
//   device (which draws nothing) against the plain slide renderer with the
//   same picture: player CPU per frame, the ratio, the microseconds added and
//   the allocations per frame.
// - BM_<renderer>SlideGl: the same frames on the headless OpenGL back end,
//   wall time per frame and its ratio to the plain slide.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/gl_bench_device.h"
#include "bench/support/allocation_count.h"
#include "core/random.h"
#include "fx/renderers/matrix_code_light.h"
#include "fx/renderers/water_ring_light.h"
#include "platform/device/device.h"
#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr int kWidth = 1280, kHeight = 720;

// Seconds of thread CPU per call of f, over n calls.
template <class F>
double CpuPer(int n, F&& f) {
  // n divides the result, so it must be above zero. The callers here pass 1, which puts one pair
  // of clock reads around a single call.
  const double start = test::CpuSeconds();
  for (int i = 0; i < n; ++i) f();
  return (test::CpuSeconds() - start) / n;
}

void BM_RippleStep(benchmark::State& state) {
  WaterRippleGrid grid;
  grid.Size(1.0f, 101, 0);  // 256 x 256
  std::vector<WaterVertex> out(grid.vertexCount);
  // A fixed seed ahead of the drops gives each run the same random sequence to start from.
  SRand(1);
  for (int i = 0; i < 20; ++i) grid.Drop();
  // DoNotOptimize on the output pointer keeps the compiler from dropping vertex writes that
  // nothing reads afterwards.
  auto step = [&] {
    for (int i = 0; i < 4; ++i) grid.SubStep();
    grid.BuildVertices(out.data(), {0, 120, 0});
    benchmark::DoNotOptimize(out.data());
  };
  // The baseline fills the same buffer with the same number of vertices, so the cost of writing
  // the memory is in both sides of the ratio.
  auto constants = [&] {
    for (WaterVertex& v : out) v = {1, 2, 3, 0, 1, 0, 0xFF000000u, 0.5f, 0.5f};
    benchmark::DoNotOptimize(out.data());
  };
  double stepSeconds = 0, baseSeconds = 0;
  uint64_t allocations = 0;
  // Step and baseline alternate within an iteration, so a change in the machine's speed during the
  // run falls on both. The allocation count is read around the step alone.
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    stepSeconds += CpuPer(1, step);
    allocations += bench::AllocationCount() - before;
    baseSeconds += CpuPer(1, constants);
  }
  const double n = double(state.iterations());
  state.counters["vertices"] = grid.vertexCount;
  state.counters["step_allocs"] = double(allocations) / n;
  state.counters["step_us"] = stepSeconds / n * 1e6;
  state.counters["constants_us"] = baseSeconds / n * 1e6;
  // A ratio of the two sums, not a mean of per-iteration ratios: 600 us of steps over 200 us of
  // constants gives 3, however the iterations varied.
  state.counters["ratio"] = stepSeconds / baseSeconds;
}
BENCHMARK(BM_RippleStep);

void BM_CodeStep(benchmark::State& state) {
  CodeGrid grid;
  grid.Layout(1920, 1080, 8, 45, 50, 1, 2, 18);
  const int32_t cells = grid.CellCount();
  std::vector<SpriteVertex> vertices(size_t(cells) * 4);
  std::vector<SpriteVertex*> chunks;
  // Each entry points at the first vertex of a run of kCodeChunkQuads cells, four vertices to a
  // cell; the last run may be shorter. Cell i is therefore found in chunk i / kCodeChunkQuads, at
  // vertex 4 * (i % kCodeChunkQuads), which is how the baseline below addresses it.
  for (int32_t i = 0; i < cells; i += kCodeChunkQuads) chunks.push_back(vertices.data() + size_t(i) * 4);
  const CodeLook look{0x0040C020, 0x00D0FFD0, 1.0f, nullptr};
  CodeCursor cursor;
  SRand(1);
  for (int i = 0; i < 200; ++i) StepAndFillCode(grid, cursor, cells, look, chunks);  // drops under way
  auto fillOnly = [&] {
    // One constant quad for all cells leaves only the cost of writing the glyph vertices, with no
    // stepping in it.
    const CodeQuad quad{3, 4, 5, CodeQuad::Resting};
    for (int32_t i = 0; i < cells; ++i)
      WriteGlyphQuad(chunks[size_t(i / kCodeChunkQuads)] + 4 * (i % kCodeChunkQuads), grid, quad, look, false);
    benchmark::DoNotOptimize(vertices.data());
  };
  double stepSeconds = 0, fillSeconds = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    stepSeconds += CpuPer(1, [&] { StepAndFillCode(grid, cursor, cells, look, chunks); });
    allocations += bench::AllocationCount() - before;
    fillSeconds += CpuPer(1, fillOnly);
  }
  const double n = double(state.iterations());
  state.counters["step_allocs"] = double(allocations) / n;
  state.counters["cells"] = cells;
  state.counters["step_fill_us"] = stepSeconds / n * 1e6;
  state.counters["fill_us"] = fillSeconds / n * 1e6;
  state.counters["ratio"] = stepSeconds / fillSeconds;
}
BENCHMARK(BM_CodeStep);

// A slide frame with renderer R over a 1024 x 512 picture; the picture and
// the glyph strip are filed in the document under the renderers' default links.
template <class R>
struct Slide {
  // The order matters: the device record and the current context and document are set first, since
  // the steps after them take no such arguments. setUp runs before CreateDeviceObjects so that the
  // parameter values are in place when the renderer makes its device objects, and the picture is
  // mapped last.
  Slide(gfx::Device& device, const std::function<void(R&)>& setUp) {
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = &device;
    record.backBufferWidth = kWidth;
    record.backBufferHeight = kHeight;
    record.targetMultiple = 3;
    context.MakeCurrent();
    document.MakeCurrent();
    // The narrow 32 x 512 texture is the glyph strip, the 1024 x 512 one the picture.
    File({u"common_res.dll", 40}, device.CreateTexture(32, 512, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED));
    File({u"common_res.dll", 5}, device.CreateTexture(1024, 512, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED));
    context.CreateBorderQuads();
    setUp(renderer);
    renderer.CreateDeviceObjects();
    renderer.OnResetDevice();
    QuadRect full;
    full.SetFullBackBuffer();
    renderer.MapPicture(full);
  }
  // Files one texture as the whole list for its link. The size is read before the move, which
  // leaves the local reference empty. The aspect is height over width, cast to float to avoid
  // integer division: 512 / 1024 gives 0.5 for the picture, 512 / 32 gives 16 for the strip.
  void File(const LinkKey& key, TextureRef texture) {
    TextureList& list = document.GetTextures(key);
    list.width = texture->Width();
    list.height = texture->Height();
    list.aspect = float(list.height) / float(list.width);
    list.textures = {std::move(texture)};
  }
  // The record holds a plain pointer to the device, so it is reset here, while the callers' device
  // still exists.
  ~Slide() {
    context.DestroyBorderQuads();
    CurrentDeviceRecord() = DeviceRecord{};
  }
  // Draws one frame at show time t. A renderer that asks for a pass gets a target cleared to
  // transparent black and BeginFrame ahead of the background, and RenderObjects is told so by a 1;
  // otherwise nothing is cleared here and it gets 0.
  void Frame(gfx::Device& device, float t) {
    renderer.UpdateCamera(t);
    device.BeginScene();
    const bool pass = renderer.NeedsPass();
    if (pass) {
      device.Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
      renderer.BeginFrame();
    }
    renderer.DrawBackground(0);
    renderer.RenderObjects({}, pass ? 1 : 0);
    renderer.DrawBorders();
    device.EndScene();
  }

  // Members are destroyed in reverse order, so the renderer goes first, while the document with
  // its textures and the context still exist.
  RenderContext context;
  TQ_DocResManager document;
  R renderer;
};

// Leaves the baseline renderer at its defaults.
void Plain(TQ_2D_Light&) {}

// Draws the subject and the plain slide in turn at the same time t, adding up thread CPU and
// allocations separately. The inner block ends both slides before the device they draw on.
template <class R>
void PlayerCpu(benchmark::State& state, const std::function<void(R&)>& setUp) {
  gfx::RecordingDevice device(kWidth, kHeight);
  double subject = 0, plain = 0;
  uint64_t allocations = 0, plainAllocations = 0;
  {
    Slide<R> slide(device, setUp);
    Slide<TQ_2D_Light> base(device, Plain);
    float t = 0;
    for (int i = 0; i < 5; ++i) slide.Frame(device, t += 0.02f);  // buffers at their size
    for (auto _ : state) {
      t += 0.02f;
      slide.context.MakeCurrent();
      const uint64_t before = bench::AllocationCount();
      subject += CpuPer(1, [&] { slide.Frame(device, t); });
      allocations += bench::AllocationCount() - before;
      // Clearing the log after each frame, outside the timed call, keeps it from growing with the
      // iterations and its cost out of both sums.
      device.ClearLog();
      base.context.MakeCurrent();
      const uint64_t plainBefore = bench::AllocationCount();
      plain += CpuPer(1, [&] { base.Frame(device, t); });
      plainAllocations += bench::AllocationCount() - plainBefore;
      device.ClearLog();
    }
  }
  const double n = double(state.iterations());
  state.counters["player_cpu_us"] = subject / n * 1e6;
  state.counters["plain_cpu_us"] = plain / n * 1e6;
  // The sums are in seconds: 0.03 s against 0.01 s over 100 frames gives 200 us added and a ratio
  // of 3.
  state.counters["added_us"] = (subject - plain) / n * 1e6;
  state.counters["ratio"] = subject / plain;
  // The recorder keeps what each draw read, so its own allocations are
  // counted too; the plain slide's show what it adds.
  state.counters["allocs_per_frame"] = double(allocations) / n;
  state.counters["plain_allocs_per_frame"] = double(plainAllocations) / n;
}

template <class R>
void Gl(benchmark::State& state, const std::function<void(R&)>& setUp) {
  // The window is declared before the device and the slides live in an inner block, so destruction
  // runs slides, device, window.
  const test::OffscreenGlWindow w(kWidth, kHeight);
  const std::unique_ptr<gfx::Device> device = bench::GlDeviceOrSkip(w, state);
  if (!device) return;
  double subject = 0, plain = 0;
  {
    Slide<R> slide(*device, setUp);
    Slide<TQ_2D_Light> base(*device, Plain);
    float t = 0;
    // Generic because the two slides are different types. glFinish waits until the GL work is
    // complete, so a frame's drawing is not charged to the slide timed next. Wall time is used
    // because thread CPU would miss work done on the driver's own threads.
    auto wall = [&](auto& s) {
      const auto start = std::chrono::steady_clock::now();
      s.context.MakeCurrent();
      s.Frame(*device, t);
      device->Present();
      glFinish();
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
      t += 0.02f;
      subject += wall(slide);
      plain += wall(base);
    }
  }
  const double n = double(state.iterations());
  state.counters["frame_ms"] = subject / n * 1e3;
  state.counters["plain_frame_ms"] = plain / n * 1e3;
  state.counters["ratio"] = subject / plain;
}

void CodeOverPicture(TQ_MatrixCodeLight& code) {
  code.glyphSize.value = 8;
  code.density.value = 45;
  code.flicker.value = 1;
}
// Shares the glyph settings of CodeOverPicture, so the two benchmarks differ in the background
// mode alone.
void CodeInTheDark(TQ_MatrixCodeLight& code) {
  code.backgroundMode.value = 1;
  CodeOverPicture(code);
}
// Keeps the renderer's defaults; it exists because the templates take a set-up function.
void WaterOverPicture(TQ_WaterRingLight& water) {}
void WaterOverScene(TQ_WaterRingLight& water) { water.sceneMode.value = 1; }

// Plain functions around the templates, since BENCHMARK registers a function under the name it is
// given, and that name appears in the report.
void BM_MatrixCodeSlidePlayerCpu(benchmark::State& s) { PlayerCpu<TQ_MatrixCodeLight>(s, CodeOverPicture); }
void BM_MatrixCodeDarkSlidePlayerCpu(benchmark::State& s) { PlayerCpu<TQ_MatrixCodeLight>(s, CodeInTheDark); }
void BM_WaterRingSlidePlayerCpu(benchmark::State& s) { PlayerCpu<TQ_WaterRingLight>(s, WaterOverPicture); }
void BM_WaterRingSceneSlidePlayerCpu(benchmark::State& s) { PlayerCpu<TQ_WaterRingLight>(s, WaterOverScene); }
void BM_MatrixCodeSlideGl(benchmark::State& s) { Gl<TQ_MatrixCodeLight>(s, CodeOverPicture); }
void BM_WaterRingSlideGl(benchmark::State& s) { Gl<TQ_WaterRingLight>(s, WaterOverPicture); }
void BM_WaterRingSceneSlideGl(benchmark::State& s) { Gl<TQ_WaterRingLight>(s, WaterOverScene); }
BENCHMARK(BM_MatrixCodeSlidePlayerCpu);
BENCHMARK(BM_MatrixCodeDarkSlidePlayerCpu);
BENCHMARK(BM_WaterRingSlidePlayerCpu);
BENCHMARK(BM_WaterRingSceneSlidePlayerCpu);
// The unit applies to the library's own time column; frame_ms and plain_frame_ms are already
// converted by hand.
BENCHMARK(BM_MatrixCodeSlideGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaterRingSlideGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaterRingSceneSlideGl)->Unit(benchmark::kMillisecond);

}  // namespace
