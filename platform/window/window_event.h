#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace zor {

// One thing the player's window or its own threads report, in the player's
// terms. Events the player has no use for (key releases, other buttons,
// focus, resizing, text input) are never handed out.
struct WindowEvent {
  enum class Kind : uint8_t {
    kQuit,            // the process is asked to end (by SDL, or by a signal: quit_signals.h)
    kClose,           // the window's close box
    kKeyDown,         // an ordinary key, modifier keys such as Shift included
    kSystemKeyDown,   // Alt, Alt combinations and F10: keys the system keeps for itself
    kPointerMove,     // the pointer moved over the window
    kLeftButtonDown,  // the left button went down
    kExposed,         // the window's contents must be drawn again
    kGraphNotify,     // a media graph with notification has an event waiting
  };
  Kind kind = Kind::kQuit;
  // For pointer events: where the pointer is, in client pixels, when the
  // event is taken from the queue (not where it was when the event was made),
  // so a hit test runs at the pointer's present place.
  int32_t x = 0;
  int32_t y = 0;
  // For kGraphNotify: the graph that posted it.
  const void* graph = nullptr;
};

// The next waiting event, or nothing once none waits. Never blocks; events
// of no use are skipped on the way. SDL's video must be running. Once a quit
// signal has come, kQuit is always waiting, first.
std::optional<WindowEvent> PollWindowEvent();
// The events waiting now, left in the queue for PollWindowEvent: for a look
// in the middle of a long frame.
std::vector<WindowEvent> PeekWindowEvents();

}  // namespace zor
