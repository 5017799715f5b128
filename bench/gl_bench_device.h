#pragma once
// The OpenGL device of a hidden offscreen window for a benchmark, or null with
// the benchmark skipped and the reason given.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/device/device.h"
#include "tests/support/offscreen_gl_window.h"

namespace zor::bench {

inline std::unique_ptr<gfx::Device> GlDeviceOrSkip(const test::OffscreenGlWindow& w, benchmark::State& state) {
  if (!w.video) {
    state.SkipWithError("no SDL video");
    return nullptr;
  }
  std::unique_ptr<gfx::Device> device = w.window ? gfx::CreateGlDevice(w.window) : nullptr;
  if (!device) state.SkipWithError("no OpenGL 3.3 context");
  return device;
}

}  // namespace zor::bench
