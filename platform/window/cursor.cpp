/*
 * Remembers the requested pointer shape and shows it through SDL, making each system cursor on
 * first use and keeping it until ReleaseCursors frees them.
 */
#include "platform/window/cursor.h"

#include <SDL.h>

#include <array>

namespace zor {
namespace {

CursorShape g_shape = CursorShape::kArrow;
std::array<SDL_Cursor*, 2> g_cursors{};

// Indexed by the value of CursorShape, so the order must follow the enum: kHand is 1 and picks
// SDL_SYSTEM_CURSOR_HAND.
constexpr std::array<SDL_SystemCursor, 2> kSystemCursor = {SDL_SYSTEM_CURSOR_ARROW,
                                                           SDL_SYSTEM_CURSOR_HAND};

}  // namespace

void SetCursorShape(CursorShape shape) {
  g_shape = shape;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  const auto i = static_cast<size_t>(shape);
  if (!g_cursors[i]) g_cursors[i] = SDL_CreateSystemCursor(kSystemCursor[i]);
  if (g_cursors[i]) SDL_SetCursor(g_cursors[i]);
}

CursorShape CurrentCursorShape() { return g_shape; }

void ReleaseCursors() {
  for (SDL_Cursor*& c : g_cursors) {
    if (c) SDL_FreeCursor(c);
    c = nullptr;
  }
  g_shape = CursorShape::kArrow;
}

}  // namespace zor
