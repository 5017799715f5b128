// Cutting a batch of 1 048 576 vertices into draws that 16-bit indices
// address, as particle and ribbon families hand it to the splitting draw
// service. BM_CopyBatch is the baseline: one copy of the batch's vertices,
// which any draw from memory costs the OpenGL back end anyway. Each
// BM_SplitBatch reports "x_copy", its time over the baseline's: quads (no
// vertex copied), a strip of neighbouring triangles (drawn from the caller's
// vertices), and quads in shuffled order (every draw gathers its vertices).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "player/render/mesh_buffers.h"
#include "tests/support/cpu_time.h"

namespace {

using namespace zor;

constexpr uint32_t kVertices = 1u << 20;
double copy_seconds = 0;

const std::vector<WorldColoredVertex>& Vertices() {
  static const std::vector<WorldColoredVertex> v = [] {
    std::vector<WorldColoredVertex> out(kVertices);
    for (uint32_t i = 0; i < kVertices; ++i) out[i] = {float(i % 1024), float(i / 1024), 0, i};
    return out;
  }();
  return v;
}

std::vector<uint32_t> Indices(int kind) {
  std::vector<uint32_t> out;
  if (kind == 1) {
    for (uint32_t i = 0; i + 2 < kVertices; ++i) out.insert(out.end(), {i, i + 1, i + 2});
  } else if (kind == 2) {
    constexpr uint32_t kQuads = kVertices / 4;
    for (uint32_t i = 0; i < kQuads; ++i) {
      const uint32_t b = 4 * (i * 7919 % kQuads);
      out.insert(out.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
  }
  return out;
}

void BM_CopyBatch(benchmark::State& state) {
  const auto& v = Vertices();
  std::vector<WorldColoredVertex> copy(v.size());
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    std::memcpy(copy.data(), v.data(), v.size() * sizeof(v[0]));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  copy_seconds = (test::CpuSeconds() - start) / double(state.iterations());
}

void BM_SplitBatch(benchmark::State& state) {
  const std::vector<uint32_t> indices = Indices(int(state.range(0)));
  const LargeBatch batch = LargeBatch::Of<WorldColoredVertex>(Vertices(), indices);
  SplitBatch split;  // kept from frame to frame, as the renderer keeps its own
  size_t draws = 0;
  const double start = test::CpuSeconds();
  for (auto _ : state) {
    split.Split(batch);
    draws = split.DrawCount();
    benchmark::DoNotOptimize(draws);
  }
  const double seconds = (test::CpuSeconds() - start) / double(state.iterations());
  state.counters["draws"] = double(draws);
  if (copy_seconds > 0) state.counters["x_copy"] = seconds / copy_seconds;
}

BENCHMARK(BM_CopyBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitBatch)->ArgName("quads0_strip1_shuffled2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
