#include "platform/window/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zor {
namespace {

bool EnvIs(const char* name, std::string_view value) {
  const char* v = std::getenv(name);
  return v && value == v;
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

bool HasRealDisplay() {
  if (EnvIs("CI", "true")) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy"))
    return false;
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

void ShowErrorMessage(std::string_view caption, std::string_view text) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
               static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
  if (!HasRealDisplay()) return;
  const std::string c(caption), t(text);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), nullptr);
}

}  // namespace zor
