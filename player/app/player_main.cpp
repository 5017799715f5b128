#include "player/app/player_main.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "core/io/stream_error.h"
#include "platform/audio/audio_output.h"
#include "platform/device/device.h"
#include "platform/resources/resource_pack.h"
#include "platform/window/cursor.h"
#include "platform/window/message_box.h"
#include "platform/window/quit_signals.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "platform/window/window_event.h"
#include "player/app/player_app.h"
#include "player/app/refusal_reason.h"

namespace zor {
namespace {

constexpr char kWrongFormat[] = "Cannot open file: Wrong file format.";
constexpr char kNoDisplay[] = "no display found (set SDL_VIDEODRIVER=offscreen to run without one)";

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Whether a quit signal came or an event that closes the window waits, the
// events looked for at most every 50 ms: a frame on a software rasteriser, or
// the start's load and preparation of a large project, can take seconds, and
// the user's quit (a key, the close box, a signal) should not wait for it to
// end. The event stays waiting for the main loop. Once asked, it answers true
// from then on, however soon it is asked again.
std::function<bool()> QuitAskedMeanwhile() {
  using Clock = std::chrono::steady_clock;
  return [last = Clock::now(), asked = false]() mutable {
    if (asked || QuitSignal() != 0) return asked = true;
    const Clock::time_point now = Clock::now();
    if (now - last < std::chrono::milliseconds(50)) return false;
    last = now;
    const std::vector<WindowEvent> waiting = PeekWindowEvents();
    return asked = std::any_of(waiting.begin(), waiting.end(), &PlayerApp::EndsTheShow);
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
  // Only the start is cut short: a reload after a device reset runs inside a
  // frame, which the device cuts short itself.
  app.SetLoadInterruption(QuitAskedMeanwhile());
  int started = 0;
  try {
    started = app.Start(&window, path) ? 1 : 0;
  } catch (const LoadInterrupted&) {
    started = 1;  // the quit that interrupted the start waits for the main loop
  } catch (...) {
    const char* file = PlayerApp::PlaysFile(path) ? path : nullptr;
    TellUser(RefusalReason(std::current_exception(), file));
    ShowErrorMessage(kPlayerCaption, kWrongFormat);
  }
  app.SetLoadInterruption(nullptr);
  return started;
}

int RunMessageLoop(PlayerApp& app) {
  Framework& framework = app.GetFramework();
  if (gfx::Device* device = framework.GetDevice()) device->SetInterruption(QuitAskedMeanwhile());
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
  CatchQuitSignals();
  try {
    if (!StartVideo()) return 1;
    // Starting the video and making the window can each take most of a
    // second on a busy machine: a signal that came meanwhile ends the start
    // there, before the next step.
    if (QuitSignal() != 0) return ExitCodeAfterSignals(1);
    // A show nobody can see would play until killed: say why instead.
    if (FoundNoDisplay()) {
      ShowErrorMessage(kPlayerCaption, kNoDisplay);
      return 1;
    }
    std::unique_ptr<Window> window = InitWindow();
    if (!window) return 1;
    if (QuitSignal() != 0) return ExitCodeAfterSignals(1);
    int code = 1;
    {
      PlayerApp app;
      code = RunPlayer(app, *window, path) == 0 ? 1 : RunMessageLoop(app);
    }
    AudioOutput::Close();
    ReleaseCursors();
    return ExitCodeAfterSignals(code);
  } catch (...) {
    return ExitCodeAfterSignals(1);
  }
}

}  // namespace zor
