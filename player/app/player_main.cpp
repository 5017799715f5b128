#include "player/app/player_main.h"

#include <SDL.h>

#include "platform/resources/resource_pack.h"
#include "platform/window/cursor.h"
#include "platform/window/message_box.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "player/app/player_app.h"

namespace zor {
namespace {

constexpr char kCaption[] = "Tolvessa";
constexpr char kWrongFormat[] = "Cannot open file: Wrong file format.";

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
  SDL_Event event;
  for (;;) {
    if (SDL_PollEvent(&event)) {
      if (!app.HandleEvent(event)) return 0;
      continue;
    }
    framework.Render3DEnvironment();
    if (framework.IsDeviceLost() || framework.IsMinimised()) SDL_Delay(50);
    SDL_Delay(10);
  }
}

int PlayerMain(int argc, char** argv) {
  const char* path = argc >= 2 ? argv[1] : nullptr;
  try {
    if (!StartVideo()) return 1;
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
