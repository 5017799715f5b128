// The window's events: closing, keys, hovering, clicks, exposure and the music
// graph's notifications.
#include <SDL.h>

#include "platform/audio/audio_output.h"
#include "platform/window/cursor.h"
#include "player/app/player_app.h"

namespace zor {

bool IsSystemKey(int32_t keycode, uint16_t modifiers) {
  // With Ctrl held, Alt combinations arrive as ordinary keys (AltGr included).
  const bool alt = (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
  return alt || keycode == SDLK_F10 || keycode == SDLK_LALT || keycode == SDLK_RALT;
}

void PlayerApp::OfferPointer(bool click) {
  if (!root_) return;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  const std::vector<PointerTarget*> targets = root_->PointerTargets();
  int32_t claimed = 0;
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (click)
      (*it)->Click(x, y);
    else
      claimed += (*it)->MouseMove(x, y);
  }
  if (!click && claimed <= 0) SetCursorShape(CursorShape::kArrow);
}

bool PlayerApp::HandleEvent(const SDL_Event& event) {
  if (event.type != 0 && event.type == AudioOutput::EventType()) {
    // One event read from the music graph per notification; -1 when none waits.
    int code = -1;
    if (!music_ || event.user.data1 != music_.get() || !music_->GetEvent(code)) code = -1;
    OnGraphEvent(code);
    return true;
  }
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN:
      return IsSystemKey(event.key.keysym.sym, event.key.keysym.mod);
    case SDL_MOUSEMOTION:
      OfferPointer(false);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) OfferPointer(true);
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        framework_.Render3DEnvironment();
        if (framework_.IsDeviceLost()) SDL_Delay(50);
      }
      return true;
    default:
      return true;
  }
}

}  // namespace zor
