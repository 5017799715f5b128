// A frame of fireworks with about 10 000 sparks: stars and sparks stepped,
// sparks emitted, and the core and glow quads of all of them written into the
// object's rows (on the recording device, which draws nothing).
// BM_PlainQuads is the baseline: a plain loop over as many particles that
// moves them, fades them and writes the same two quads each. BM_Fireworks
// reports "x_plain", its time per frame over the baseline's, and
// "allocs_per_frame", the heap allocations of a frame in its steady state.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/composition/register_all_classes.h"
#include "bench/support/allocation_count.h"
#include "core/random.h"
#include "platform/device/recording/recording_device.h"
#include "player/device/device_record.h"
#include "player/render/vertex_layouts.h"
#include "scene/generators/firework.h"
#include "scene/generators/particles_obj.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr float kStep = 1.0f / 60;
double plain_seconds = 0;
size_t particle_count = 0;

// A firework in its steady state: one star a frame, each star living half a
// second and giving 333 sparks a second that live a second.
struct Show {
  Show() : device(1280, 720) {
    DeviceRecord& record = CurrentDeviceRecord();
    record.device = &device;
    record.backBufferWidth = 1280;
    record.backBufferHeight = 720;
    TQ_FireworkSimple fw;
    fw.position.value = {640, 360, 0};
    fw.starCount.value = 1000;
    fw.spriteSize.value = 6;
    fw.starSpeed.SetValue(50);
    fw.glowScale.SetValue(50);
    fw.lifetime.SetValue(100);
    fw.emissionRate.SetValue(166);
    fw.speed.SetValue(30);
    fw.emissionSwitch.value = 1;
    fw.originTimeScale.SetValue(50);
    object.reset(static_cast<TQ_ParticlesObj*>(fw.CreateRenderObject().release()));
    for (int frame = 0; frame < 180; ++frame) Frame();
  }
  ~Show() { CurrentDeviceRecord() = DeviceRecord{}; }
  void Frame() {
    object->Update(t);
    t += kStep;
  }
  size_t Particles() const {
    const auto& g = object->Generator();
    return g.emissionPoints.size() + g.particles.size();
  }

  gfx::RecordingDevice device;
  std::unique_ptr<TQ_ParticlesObj> object;
  float t = 0;
};

Show& TheShow() {
  static Show show;
  return show;
}

struct PlainParticle {
  Vec3 position, velocity;
  float alpha, size;
};

void WriteSquare(SpriteVertex* q, const Vec3& c, float side, uint32_t colour) {
  const float h = side / 2;
  q[0] = {c.x - h, c.y + h, c.z, colour, 0, 1};
  q[1] = {c.x - h, c.y - h, c.z, colour, 0, 0};
  q[2] = {c.x + h, c.y + h, c.z, colour, 1, 1};
  q[3] = {c.x + h, c.y - h, c.z, colour, 1, 0};
}

void BM_PlainQuads(benchmark::State& state) {
  RegisterAllClasses();
  particle_count = TheShow().Particles();
  SRand(5);
  std::vector<PlainParticle> particles(particle_count);
  for (PlainParticle& p : particles)
    p = {{RandUnit() * 1280, RandUnit() * 720, 0}, {RandUnit() * 60 - 30, RandUnit() * 60 - 30, 0}, 1.0f, 1.0f};
  std::vector<SpriteVertex> cores(particles.size() * 4), glows(particles.size() * 4);
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    for (size_t i = 0; i < particles.size(); ++i) {
      PlainParticle& p = particles[i];
      p.position += p.velocity * kStep;
      p.alpha = p.alpha > kStep ? p.alpha - kStep : 1.0f;
      p.size += 0.5f * kStep;
      const uint32_t a = uint32_t(p.alpha * 255.0f + 0.5f) << 24;
      WriteSquare(&cores[i * 4], p.position, 6 * p.size, a | 0xFF8040);
      WriteSquare(&glows[i * 4], p.position, 18 * p.size, a | 0xFF2010);
    }
    benchmark::DoNotOptimize(cores.data());
    benchmark::DoNotOptimize(glows.data());
    benchmark::ClobberMemory();
  }
  plain_seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["particles"] = double(particle_count);
}

void BM_Fireworks(benchmark::State& state) {
  Show& show = TheShow();
  const uint64_t allocationsBefore = bench::AllocationCount();
  const double start = test::CpuSeconds();
  for (auto _ : state) show.Frame();
  const double seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["particles"] = double(show.Particles());
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocationsBefore) / double(state.iterations());
  if (plain_seconds > 0) state.counters["x_plain"] = seconds / plain_seconds;
}

BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fireworks)->Unit(benchmark::kMicrosecond);

}  // namespace
