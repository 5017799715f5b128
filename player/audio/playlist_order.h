#pragma once
#include <cstddef>
#include <optional>

#include "platform/audio/media_graph.h"

namespace zor {

// The order in which the music playlist plays: from the first entry, one
// after another, back to the first after the last; a single entry repeats.
// Each answer is the index of the entry to start, or nothing.
class PlaylistOrder {
 public:
  static constexpr int kEventComplete = MediaGraph::kEventComplete;

  // A new start over `count` entries: the first entry, when there is one.
  std::optional<size_t> Start(size_t count);
  // A music-graph event: only the end of a track moves on; other codes
  // (including -1, no event) start nothing.
  std::optional<size_t> OnGraphEvent(int code);

  size_t current() const { return current_; }

 private:
  std::optional<size_t> TakeCurrent();

  size_t count_ = 0;
  size_t current_ = 0;
};

}  // namespace zor
