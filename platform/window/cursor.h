#pragma once

namespace zor {

enum class CursorShape { kArrow, kHand };

// The pointer's shape over the player's window. A hovered object (a text link)
// sets the hand and answers positively; when no object claims the pointer the
// application puts the arrow back. Without a display the shape is only
// remembered.
void SetCursorShape(CursorShape shape);
CursorShape CurrentCursorShape();

// Frees the system cursors; call before SDL shuts down.
void ReleaseCursors();

}  // namespace zor
