#pragma once
#include <cstdint>

#include "core/zor_string.h"

namespace zor {

class ResourcePack;

struct PixelSize {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// What the player's string table says about its window: entry 6 is the title,
// entries 7 and 8 the client width and height (read like wtoi; missing entries
// give an empty title and 0).
struct WindowSpec {
  zor_string title;
  PixelSize client;
};
WindowSpec ReadWindowSpec(const ResourcePack& own);

// Shrinks the wanted client size to the usable screen area, aspect kept: first
// to the screen width, then to the screen height. The arithmetic is single
// precision and truncates towards zero, so the sizes match the original
// player's pixel for pixel.
PixelSize FitClientToScreen(PixelSize wanted, PixelSize screen);

// Top-left corner that centres `size` on `screen` (integer halves).
PixelSize CentreOn(PixelSize size, PixelSize screen);

}  // namespace zor
