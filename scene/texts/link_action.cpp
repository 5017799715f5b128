/*
 * Turns the caller's hit test into a hand cursor or slide change, doing nothing off the link.
 */
#include "scene/texts/link_action.h"

#include "platform/window/cursor.h"
#include "player/show/slide_show.h"

namespace zor::texts {

int32_t HoverLink(bool onLink) {
  if (!onLink) return 0;
  SetCursorShape(CursorShape::kHand);
  return 1;
}

void ClickLink(bool onLink, uint32_t slide) {
  if (onLink) GoToSlide(slide);
}

}  // namespace zor::texts
