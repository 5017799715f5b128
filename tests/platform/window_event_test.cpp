// SDL's events as the player sees them: through the window's own record.
#include "platform/window/window_event.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_output.h"
#include "tests/support/sdl_window_fixture.h"

namespace zor {
namespace {

using Kind = WindowEvent::Kind;

class WindowEventTest : public testing_support::OffscreenWindowTest {
 protected:
  // `events` alone in the queue, then the first the window hands out. (A poll
  // may leave SDL's own end-of-poll marker behind, which would end the next
  // poll early: the queue is emptied first.)
  static std::optional<WindowEvent> Through(std::vector<SDL_Event> events) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event& e : events) SDL_PushEvent(&e);
    return PollWindowEvent();
  }
  static std::optional<WindowEvent> Through(const SDL_Event& event) {
    return Through(std::vector<SDL_Event>{event});
  }
  static std::optional<Kind> KindOf(SDL_Event event) {
    const std::optional<WindowEvent> out = Through(event);
    return out ? std::optional<Kind>(out->kind) : std::nullopt;
  }
  static SDL_Event Of(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }
  static SDL_Event OfWindow(uint8_t what) {
    SDL_Event e = Of(SDL_WINDOWEVENT);
    e.window.event = what;
    return e;
  }
  static SDL_Event Button(uint8_t button) {
    SDL_Event e = Of(SDL_MOUSEBUTTONDOWN);
    e.button.button = button;
    e.button.x = 7;
    e.button.y = 9;
    return e;
  }
};

// Alt, its combinations and F10 are the system's own keys; every other key,
// modifier keys included, is an ordinary one (and closes the player).
TEST_F(WindowEventTest, KeysAreOrdinaryUnlessTheSystemKeepsThem) {
  struct Case {
    SDL_Keycode key;
    uint16_t mod;
    bool closes;
  };
  const Case cases[] = {
      {SDLK_a, KMOD_NONE, true},
      {SDLK_ESCAPE, KMOD_NONE, true},
      {SDLK_LSHIFT, KMOD_LSHIFT, true},
      {SDLK_LCTRL, KMOD_LCTRL, true},
      {SDLK_F4, KMOD_NONE, true},
      {SDLK_F10, KMOD_NONE, false},
      {SDLK_LALT, KMOD_LALT, false},
      {SDLK_RALT, KMOD_NONE, false},
      {SDLK_x, KMOD_LALT, false},
      {SDLK_F4, KMOD_RALT, false},
      {SDLK_x, KMOD_LALT | KMOD_LCTRL, true},
  };
  for (const Case& c : cases) {
    SDL_Event e = Of(SDL_KEYDOWN);
    e.key.keysym.sym = c.key;
    e.key.keysym.mod = c.mod;
    EXPECT_EQ(KindOf(e), c.closes ? Kind::kKeyDown : Kind::kSystemKeyDown)
        << SDL_GetKeyName(c.key) << " mod " << c.mod;
  }
}

TEST_F(WindowEventTest, TheWindowsOwnEventsAreHandedOutAndOthersSkipped) {
  EXPECT_EQ(KindOf(Of(SDL_QUIT)), Kind::kQuit);
  EXPECT_EQ(KindOf(OfWindow(SDL_WINDOWEVENT_CLOSE)), Kind::kClose);
  EXPECT_EQ(KindOf(OfWindow(SDL_WINDOWEVENT_EXPOSED)), Kind::kExposed);
  // Of no use to the player: passed over, up to the next useful one.
  std::vector<SDL_Event> skipped = {Of(SDL_KEYUP), Of(SDL_MOUSEBUTTONUP), Button(SDL_BUTTON_RIGHT),
                                    Button(SDL_BUTTON_MIDDLE), OfWindow(SDL_WINDOWEVENT_RESIZED),
                                    OfWindow(SDL_WINDOWEVENT_FOCUS_GAINED), Of(SDL_TEXTINPUT)};
  for (const SDL_Event& e : skipped) EXPECT_EQ(KindOf(e), std::nullopt) << e.type;
  skipped.push_back(Of(SDL_QUIT));
  const std::optional<WindowEvent> out = Through(skipped);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->kind, Kind::kQuit);
}

// The pointer's place is read when the event is taken, never from the event.
TEST_F(WindowEventTest, PointerEventsCarryThePointersPresentPlace) {
  SDL_WarpMouseInWindow(window_->Handle(), 11, 22);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  ASSERT_NE(std::make_pair(x, y), std::make_pair(7, 9));

  SDL_Event move = Of(SDL_MOUSEMOTION);
  move.motion.x = 7;
  move.motion.y = 9;
  for (const SDL_Event& e : {move, Button(SDL_BUTTON_LEFT)}) {
    const std::optional<WindowEvent> out = Through(e);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->kind, e.type == SDL_MOUSEMOTION ? Kind::kPointerMove : Kind::kLeftButtonDown);
    EXPECT_EQ(out->x, x);
    EXPECT_EQ(out->y, y);
  }
}

TEST_F(WindowEventTest, AGraphsNotificationNamesTheGraph) {
  ASSERT_NE(AudioOutput::EventType(), 0u);
  int graph = 0;
  SDL_Event e = Of(AudioOutput::EventType());
  e.user.data1 = &graph;
  const std::optional<WindowEvent> out = Through(e);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->kind, Kind::kGraphNotify);
  EXPECT_EQ(out->graph, &graph);
}

}  // namespace
}  // namespace zor
