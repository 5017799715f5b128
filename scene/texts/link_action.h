#pragma once
// What both kinds of text link do with the pointer: while the link shows and
// the point is on it, the hand cursor on hover and the target slide on click.
#include <cstdint>

#include "core/timing/timeline.h"
#include "core/timing/timeline_state.h"

namespace zor::texts {

// Whether a link with `timeline` (none: always shown) answers the pointer.
inline bool LinkShown(const ZOR_Timing* timeline) { return !timeline || timeline->GetState() != kStateHidden; }
// 1 with the hand cursor set when `onLink`, else 0.
int32_t HoverLink(bool onLink);
// The slide show moves to `slide` when `onLink` (an index past the last slide does nothing).
void ClickLink(bool onLink, uint32_t slide);

}  // namespace zor::texts
