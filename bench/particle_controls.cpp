// One frame of a 10 000-particle fountain of the control engine: its
// particles stepped (life, colour, kinematics), its births, and its quads
// built into the render object's buffer. BM_PlainLoop is the baseline: a
// bare loop that integrates 10 000 points and writes their quads, with no
// routines, envelopes or colours. Each fountain benchmark reports "x_plain",
// its time over the baseline's, and "allocs", the allocations of one frame:
// BM_FountainStepAndQuads leaves the births out and allocates nothing once
// its buffer has grown; BM_FountainFrame includes them (a particle and its
// routines per birth); BM_FountainWobbling adds the oscillation and wobble
// routines to every particle.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/recording_stage.h"
#include "core/random.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/kinds/vortex_ptcl_sys.h"
#include "particles/presets/systems/fountain_ptcl_sys.h"
#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr float kFrame = 1.0f / 60;
double plain_seconds = 0;

using Stage = bench::RecordingStage;

// A fountain of about 10 000 live particles: 2000 births a second living 5 s.
std::unique_ptr<ZOR_ParticleSystemMech> Fountain(bool wobbling) {
  ZOR_FontainPtclSys stored;
  stored.births.rate.SetValue(10000);
  stored.burstPoint.point.value = {400, 500, 0};
  stored.particleSpeed.SetValue(25);  // 100 px/s
  stored.travelDistance.value = 500;
  stored.direction.value = 90;
  stored.direction.Recompute();
  stored.direction.halfWidth.value = 40;
  stored.settings.particleSize.value = 8;
  stored.settings.colours.mode.value = 1;
  if (wobbling) {
    stored.settings.sizeOscillation.kind.value = HarmonicParams::kCosine;
    stored.settings.opacityOscillation.kind.value = HarmonicParams::kNoise;
    stored.settings.forwardWobble.kind.value = HarmonicParams::kCosine;
    stored.settings.sideWobble.kind.value = HarmonicParams::kCosine;
  }
  SRand(1);
  auto mech = std::unique_ptr<ZOR_ParticleSystemMech>(
      static_cast<ZOR_ParticleSystemMech*>(stored.CreateRenderObject().release()));
  FrameTextureSet frames;
  frames.textures = {CurrentDevice()->CreateTexture(8, 8, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED)};
  mech->Owner().settings.textures = {frames};
  return mech;
}

void Report(benchmark::State& state, double seconds, size_t allocations, size_t particles) {
  const double frame = seconds / double(state.iterations());
  state.counters["particles"] = double(particles);
  state.counters["allocs"] = double(allocations) / double(state.iterations());
  if (plain_seconds > 0) state.counters["x_plain"] = frame / plain_seconds;
}

void BM_PlainLoop(benchmark::State& state) {
  struct Point {
    float x, y, vx, vy, age;
  };
  std::vector<Point> points(10000);
  for (size_t i = 0; i < points.size(); ++i) points[i] = {400, 500, float(i % 7) - 3, -100, 0};
  std::vector<SpriteVertex> quads(points.size() * 4);
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) {
      Point& p = points[i];
      p.age += kFrame;
      p.x += p.vx * kFrame;
      p.y += p.vy * kFrame;
      SpriteVertex* q = &quads[4 * i];
      q[0] = {p.x - 4, p.y + 4, 0, 0xFFFFFFFF, 0, 1};
      q[1] = {p.x - 4, p.y - 4, 0, 0xFFFFFFFF, 0, 0};
      q[2] = {p.x + 4, p.y + 4, 0, 0xFFFFFFFF, 1, 1};
      q[3] = {p.x + 4, p.y - 4, 0, 0xFFFFFFFF, 1, 0};
    }
    benchmark::DoNotOptimize(quads.data());
    benchmark::ClobberMemory();
  }
  plain_seconds = (test::CpuSeconds() - start) / double(state.iterations());
}

// One frame as the render object runs it, births included.
void RunFrames(benchmark::State& state, bool wobbling) {
  Stage stage;
  auto mech = Fountain(wobbling);
  float t = 0;
  mech->Update(t);
  for (int i = 0; i < 120; ++i) mech->Update(t += kFrame);  // grown and steady
  size_t allocations = 0;
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    const size_t before = bench::AllocationCount();
    mech->Update(t += kFrame);
    allocations += bench::AllocationCount() - before;
  }
  Report(state, test::CpuSeconds() - start, allocations, mech->Owner().particles.Count());
}

void BM_FountainFrame(benchmark::State& state) { RunFrames(state, false); }
void BM_FountainWobbling(benchmark::State& state) { RunFrames(state, true); }

// The live particles stepped and their quads built, with no births.
void BM_FountainStepAndQuads(benchmark::State& state) {
  Stage stage;
  auto mech = Fountain(false);
  ZOR_ParticleSystemCtrl& system = mech->Owner();
  mech->Update(0);
  size_t allocations = 0;
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    const size_t before = bench::AllocationCount();
    system.particles.StepAll(0.0f);
    system.settings.BuildQuads(system.particles, *mech, system.settings.particleSize.value, 0);
    allocations += bench::AllocationCount() - before;
  }
  Report(state, test::CpuSeconds() - start, allocations, system.particles.Count());
}

// The warm-up before a system's first frame, at the most its work bound
// admits: "seconds" is the whole warm-up, "work" its work in the units of
// the bound, "allocs" its allocations and "x_plain" the time of one unit of
// work over one point of the baseline's frame. BM_WarmUpChurn is the
// costliest a file can ask: a vortex whose particles die as they are born,
// at the rate that fills the bound with births; BM_WarmUpFull a vortex asking
// for the whole live bound in its first step; BM_WarmUpSteady a vortex of
// 100 000 particles living 5 s, which warms up in full; BM_WarmUpEmpty
// endless warm-up steps with nothing alive.
class EndlessVortex final : public ZOR_VortexPtclSys {
 public:
  float PreRunSeconds() const override { return 3e7f; }
};

void ReportWarmUp(benchmark::State& state, double seconds, uint64_t allocations, uint64_t work) {
  const double runs = double(state.iterations());
  state.counters["seconds"] = seconds / runs;
  state.counters["allocs"] = double(allocations) / runs;
  state.counters["work"] = double(work) / runs;
  if (plain_seconds > 0 && work > 0) state.counters["x_plain"] = seconds / double(work) / (plain_seconds / 10000);
}

// Births a second (the rate's value is a fifth of them) and travel (100 px/s).
void RunWarmUp(benchmark::State& state, double birthsPerSecond, uint32_t travel) {
  Stage stage;
  double seconds = 0;
  uint64_t allocations = 0, work = 0;
  for (auto _ : state) {
    ZOR_VortexPtclSys stored;
    stored.births.rate.SetValue(uint32_t(birthsPerSecond * 5));
    stored.radialSpeed.SetValue(50);
    stored.travelDistance.value = travel;
    SRand(1);
    const size_t before = bench::AllocationCount();
    const double start = test::CpuSeconds();
    std::unique_ptr<TQ_ABObj> mech = stored.CreateRenderObject();
    seconds += test::CpuSeconds() - start;
    work += static_cast<ZOR_ParticleSystemMech&>(*mech).Owner().preRunWork;
    allocations += bench::AllocationCount() - before;
  }
  ReportWarmUp(state, seconds, allocations, work);
}

// Births per 0.1 s step that fill the bound in one step, for newborns of the
// dearest step work the warm-up assumes: n (B + (R + 1) w) + charge.
constexpr double kChurnPerStep =
    double((ZOR_ParticleSystemCtrl::kPreRunFullSystems * ZOR_ParticleSystemCtrl::kMaxLiveParticles -
            ZOR_ParticleSystemCtrl::kPreRunStepWork) /
           (ZOR_ParticleSystemCtrl::kPreRunBirthWork +
            (ZOR_ParticleSystemCtrl::kPreRunBirthRoutineWork + 1) * ZOR_ParticleSystemCtrl::kPreRunNewbornWork));

void BM_WarmUpChurn(benchmark::State& state) { RunWarmUp(state, kChurnPerStep * 10, 0); }
void BM_WarmUpFull(benchmark::State& state) { RunWarmUp(state, 1e8, 1000000); }
void BM_WarmUpSteady(benchmark::State& state) { RunWarmUp(state, 20000, 500); }
void BM_WarmUpEmpty(benchmark::State& state) {
  double seconds = 0;
  uint64_t work = 0;
  for (auto _ : state) {
    EndlessVortex stored;
    const double start = test::CpuSeconds();
    stored.PreRun();
    seconds += test::CpuSeconds() - start;
    work += stored.preRunWork;
  }
  ReportWarmUp(state, seconds, 0, work);
}

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FountainStepAndQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FountainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FountainWobbling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmUpChurn)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WarmUpFull)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WarmUpSteady)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WarmUpEmpty)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
