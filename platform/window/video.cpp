#include "platform/window/video.h"

#include <SDL.h>

#include <string_view>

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

bool FoundNoDisplay() {
  // The hint reads SDL_VIDEODRIVER too; an empty one names no driver for SDL either.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked && *asked) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string_view(driver) == "offscreen";
}

}  // namespace zor
