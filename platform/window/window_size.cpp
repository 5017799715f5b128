/*
 * Works out the window's title, client size and position as plain arithmetic on values handed in,
 * without calling SDL.
 */
#include "platform/window/window_size.h"

#include "platform/resources/resource_pack.h"

namespace zor {

WindowSpec ReadWindowSpec(const ResourcePack& own) {
  auto entry = [&](uint32_t id) { return own.String(id).value_or(zor_string()); };
  WindowSpec spec;
  spec.client.height = LeadingInt(entry(8));
  spec.client.width = LeadingInt(entry(7));
  spec.title = entry(6);
  return spec;
}

PixelSize FitClientToScreen(PixelSize wanted, PixelSize screen) {
  PixelSize s = wanted;
  if (screen.width < s.width) {
    s.height = static_cast<int32_t>(static_cast<float>(screen.width) *
                                    static_cast<float>(s.height) / static_cast<float>(s.width));
    s.width = screen.width;
  }
  // Tests the height the first step may already have reduced. For 1600x1200 on a 1280x720 screen
  // the width step gives 1280x960, and this one then gives 960x720.
  if (screen.height < s.height) {
    s.width = static_cast<int32_t>(static_cast<float>(screen.height) * static_cast<float>(s.width) /
                                   static_cast<float>(s.height));
    s.height = screen.height;
  }
  return s;
}

PixelSize CentreOn(PixelSize size, PixelSize screen) {
  return {(screen.width - size.width) / 2, (screen.height - size.height) / 2};
}

}  // namespace zor
