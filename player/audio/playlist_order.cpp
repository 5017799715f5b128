/*
 * Hands out track indexes; current_ is the entry to play next, not the one playing.
 */
#include "player/audio/playlist_order.h"

namespace zor {

std::optional<size_t> PlaylistOrder::TakeCurrent() {
  // True only for an empty list, since the wrap below keeps current_ under count_.
  if (current_ >= count_) return std::nullopt;
  const size_t index = current_++;
  if (current_ >= count_) current_ = 0;  // wrap: the next track is the first
  return index;
}

std::optional<size_t> PlaylistOrder::Start(size_t count) {
  count_ = count;
  current_ = 0;
  return TakeCurrent();
}

std::optional<size_t> PlaylistOrder::OnGraphEvent(int code) {
  if (code != kEventComplete) return std::nullopt;
  return TakeCurrent();
}

}  // namespace zor
