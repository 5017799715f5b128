#include "player/app/player_main.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/device/device.h"

#include "platform/resources/resource_pack.h"
#include "platform/window/cursor.h"
#include "platform/window/message_box.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "platform/window/window_event.h"
#include "player/app/player_app.h"

namespace zor {
namespace {

constexpr char kCaption[] = "Tolvessa";
constexpr char kWrongFormat[] = "Cannot open file: Wrong file format.";
constexpr char kNoDisplay[] = "no display found (set SDL_VIDEODRIVER=offscreen to run without one)";

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Whether an event that closes the window waits, looked for at most every
// 50 ms: a frame on a software rasteriser can take seconds, and the user's
// quit (a key, the close box, SIGTERM) should not wait for it to end.
std::function<bool()> QuitAskedMidFrame() {
  using Clock = std::chrono::steady_clock;
  return [last = Clock::now()]() mutable {
    const Clock::time_point now = Clock::now();
    if (now - last < std::chrono::milliseconds(50)) return false;
    last = now;
    const std::vector<WindowEvent> waiting = PeekWindowEvents();
    return std::any_of(waiting.begin(), waiting.end(), &PlayerApp::EndsTheShow);
  };
}

}  // namespace

std::unique_ptr<Window> InitWindow() {
  const ResourcePack* own = OwnResources();
  std::unique_ptr<Window> window = Window::Create(own ? ReadWindowSpec(*own) : WindowSpec{});
  if (!window) return nullptr;
  if (own) {
    if (const auto icon = own->Find("ICON", 1)) window->SetIcon(*icon);
  }
  return window;
}

int RunPlayer(PlayerApp& app, Window& window, const char* path) {
  try {
    return app.Start(&window, path) ? 1 : 0;
  } catch (...) {
    ShowErrorMessage(kCaption, kWrongFormat);
    return 0;
  }
}

int RunMessageLoop(PlayerApp& app) {
  Framework& framework = app.GetFramework();
  if (gfx::Device* device = framework.GetDevice()) device->SetInterruption(QuitAskedMidFrame());
  for (;;) {
    if (const std::optional<WindowEvent> event = PollWindowEvent()) {
      if (!app.HandleEvent(*event)) return 0;
      continue;
    }
    framework.Render3DEnvironment();
    if (framework.IsDeviceLost() || framework.IsMinimised()) Pause(50);
    Pause(10);
  }
}

int PlayerMain(int argc, char** argv) {
  const char* path = argc >= 2 ? argv[1] : nullptr;
  try {
    if (!StartVideo()) return 1;
    // A show nobody can see would play until killed: say why instead.
    if (FoundNoDisplay()) {
      ShowErrorMessage(kCaption, kNoDisplay);
      return 1;
    }
    std::unique_ptr<Window> window = InitWindow();
    if (!window) return 1;
    PlayerApp app;
    const int code = RunPlayer(app, *window, path) == 0 ? 1 : RunMessageLoop(app);
    ReleaseCursors();
    return code;
  } catch (...) {
    return 1;
  }
}

}  // namespace zor
