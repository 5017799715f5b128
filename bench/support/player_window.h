#pragma once
// What a benchmark playing a project as the player does starts with: SDL's
// offscreen video and silent audio (unless the caller's environment names
// others), every stored class, the player's resources and the resource
// module the player finds beside it, and a window of the given size.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/composition/register_all_classes.h"
#include "platform/resources/resource_pack.h"
#include "platform/window/video.h"
#include "platform/window/window.h"

namespace zor {
void InstallPlayerResources();
}

namespace zor::bench {

// The window, or null with the benchmark skipped.
inline std::unique_ptr<Window> StartPlayerWindow(benchmark::State& state, int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!StartVideo()) {
    state.SkipWithError("no SDL video");
    return nullptr;
  }
  RegisterAllClasses();
  InstallPlayerResources();
  SetModulePackFolder(ZOR_MODULE_FOLDER);
  std::unique_ptr<Window> window = Window::Create({u"bench", {width, height}});
  // The window fits itself into the (offscreen) display; the frame is to be width x height.
  if (window)
    SDL_SetWindowSize(window->Handle(), width, height);
  else
    state.SkipWithError("no window");
  return window;
}

}  // namespace zor::bench
