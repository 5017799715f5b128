#include "platform/window/video.h"

#include <SDL.h>

namespace zor {

bool StartVideo() {
  static const bool started = [] {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
    // Without an OpenGL library windows can still be made; the device then fails on its own.
    SDL_GL_LoadLibrary(nullptr);
    return true;
  }();
  return started;
}

}  // namespace zor
