#include "platform/window/message_box.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/window/quit_signals.h"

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

// The box until it is closed or a quit signal comes. SDL shows its box from
// a process of its own and waits for that process, whatever signals come: the
// box runs on a thread of its own, which a signal leaves behind; its process
// ends with the player's (quit_signals.h).
void ShowBoxUntilClosedOrSignalled(const std::string& caption, const std::string& text) {
  auto closed = std::make_shared<std::atomic<bool>>(false);
  std::thread box([caption, text, closed] {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
    closed->store(true);
  });
  while (!closed->load() && QuitSignal() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (closed->load())
    box.join();
  else
    box.detach();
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
  if (!HasRealDisplay() || QuitSignal() != 0) return;
  ShowBoxUntilClosedOrSignalled(std::string(caption), std::string(text));
}

}  // namespace zor
