// The window's events: closing, keys, hovering, clicks, exposure and the music
// graph's notifications.
#include <chrono>
#include <thread>

#include "platform/window/cursor.h"
#include "player/app/player_app.h"

namespace zor {

// The targets are walked in reverse of their listed order and none ends the walk, so a click
// reaches each one, while a move adds up their answers.
void PlayerApp::OfferPointer(bool click, int32_t x, int32_t y) {
  if (!root_) return;
  const std::vector<PointerTarget*> targets = root_->PointerTargets();
  int32_t claimed = 0;
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (click)
      (*it)->Click(x, y);
    else
      claimed += (*it)->MouseMove(x, y);
  }
  // A click leaves claimed at 0, so without the first test it would reset the cursor as well.
  if (!click && claimed <= 0) SetCursorShape(CursorShape::kArrow);
}

// The quit check in player_main runs this same test over waiting events, so what cuts a long load
// or frame short also makes HandleEvent return false.
bool PlayerApp::EndsTheShow(const WindowEvent& event) {
  using Kind = WindowEvent::Kind;
  return event.kind == Kind::kQuit || event.kind == Kind::kClose || event.kind == Kind::kKeyDown;
}

bool PlayerApp::HandleEvent(const WindowEvent& event) {
  using Kind = WindowEvent::Kind;
  if (EndsTheShow(event)) return false;
  switch (event.kind) {
    case Kind::kGraphNotify: {
      // One event read from the music graph per notification; -1 when none waits.
      int code = -1;
      // Another graph's notification reads nothing, and a failed GetEvent may not leave a code
      // behind: -1 starts no track.
      if (!music_ || event.graph != music_.get() || !music_->GetEvent(code)) code = -1;
      OnGraphEvent(code);
      return true;
    }
    case Kind::kQuit:
    case Kind::kClose:
    case Kind::kKeyDown:
      break;  // answered above
    case Kind::kSystemKeyDown:
      return true;
    case Kind::kPointerMove:
      OfferPointer(false, event.x, event.y);
      return true;
    case Kind::kLeftButtonDown:
      OfferPointer(true, event.x, event.y);
      return true;
    case Kind::kExposed:
      framework_.Render3DEnvironment();
      // RunMessageLoop goes straight to the next event after this one, skipping its own pause.
      if (framework_.IsDeviceLost()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return true;
  }
  return true;
}

}  // namespace zor
