#pragma once
// A hidden OpenGL window on SDL's offscreen driver, for benchmarks that draw
// headless. SDL's video starts with it and stops when it goes.
#include <SDL.h>

namespace zor::test {

struct OffscreenGlWindow {
  OffscreenGlWindow(int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (video)
      window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }
  ~OffscreenGlWindow() {
    if (window) SDL_DestroyWindow(window);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  OffscreenGlWindow(const OffscreenGlWindow&) = delete;
  OffscreenGlWindow& operator=(const OffscreenGlWindow&) = delete;

  bool video = false;  // SDL's video started
  SDL_Window* window = nullptr;
};

}  // namespace zor::test
