#pragma once
// The document's record of how the picture maps into the back buffer. Each
// document owns one and installs it when it becomes current.
#include <cstdint>

#include "core/thread_slot.h"
#include "player/device/quad_rect.h"

namespace zor {

// Filled by the slide renderer's picture mapping; read by hit tests.
struct DocViewSettings {
  float scaleX = 0.0f, scaleY = 0.0f;
  QuadRect fitted;
  uint32_t pictureWidth = 0, pictureHeight = 0;
};

// The view settings of the current document; without one, a process-wide
// record of its own (identity rectangle, everything else 0).
DocViewSettings& CurrentViewSettings();
inline void SetCurrentViewSettings(DocViewSettings* settings) { ThreadSlot<DocViewSettings>::Set(settings); }

}  // namespace zor
