/*
 * Turns SDL's event queue into the player's own events. Both entry points look at the recorded
 * quit signal first, then pass SDL's events through Translate, which gives nothing for those
 * without a use here. PeekWindowEvents leaves the queue as it was, while PollWindowEvent removes
 * what it reads, skipped events included.
 */
#include "platform/window/window_event.h"

#include <SDL.h>

#include "platform/audio/audio_output.h"
#include "platform/window/quit_signals.h"

namespace zor {
namespace {

using Kind = WindowEvent::Kind;

bool IsSystemKey(SDL_Keycode keycode, uint16_t modifiers) {
  // With Ctrl held, Alt combinations arrive as ordinary keys (AltGr included).
  const bool alt = (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
  // The keycode tests stand apart from the modifier test: F10 and the Alt keys themselves count as
  // system keys even with Ctrl held.
  return alt || keycode == SDLK_F10 || keycode == SDLK_LALT || keycode == SDLK_RALT;
}

WindowEvent PointerEvent(Kind kind) {
  WindowEvent out{kind};
  SDL_GetMouseState(&out.x, &out.y);
  return out;
}

std::optional<WindowEvent> Translate(const SDL_Event& event) {
  // This type is a run-time value, so it cannot be a case label below; while it is 0 no event is
  // compared with it.
  const uint32_t graph_type = AudioOutput::EventType();
  if (graph_type != 0 && event.type == graph_type) {
    WindowEvent out{Kind::kGraphNotify};
    out.graph = event.user.data1;
    return out;
  }
  switch (event.type) {
    case SDL_QUIT:
      return WindowEvent{Kind::kQuit};
    case SDL_KEYDOWN:
      return WindowEvent{IsSystemKey(event.key.keysym.sym, event.key.keysym.mod) ? Kind::kSystemKeyDown
                                                                                  : Kind::kKeyDown};
    case SDL_MOUSEMOTION:
      return PointerEvent(Kind::kPointerMove);
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) return PointerEvent(Kind::kLeftButtonDown);
      return std::nullopt;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return WindowEvent{Kind::kClose};
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) return WindowEvent{Kind::kExposed};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::vector<WindowEvent> PeekWindowEvents() {
  SDL_PumpEvents();
  SDL_Event events[64];
  // Looks at no more than 64 events; later ones stay queued but unreported. On an error the count
  // is negative and the loop below does not run.
  const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  std::vector<WindowEvent> out;
  if (QuitSignal() != 0) out.push_back(WindowEvent{Kind::kQuit});
  for (int i = 0; i < count; ++i)
    if (std::optional<WindowEvent> event = Translate(events[i])) out.push_back(*event);
  return out;
}

std::optional<WindowEvent> PollWindowEvent() {
  if (QuitSignal() != 0) return WindowEvent{Kind::kQuit};
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (std::optional<WindowEvent> out = Translate(event)) return out;
  }
  return std::nullopt;
}

}  // namespace zor
