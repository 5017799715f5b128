/*
 * Decides from driver strings or a user's override whether drawing runs on the CPU, and recognises
 * render targets that are whole multiples of the back buffer.
 */
#include "platform/device/software_rasteriser.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zor::gfx {
namespace {

std::string Lower(const char* text) {
  std::string out = text ? text : "";
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

bool NamesSoftware(const char* text) {
  const std::string lower = Lower(text);
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

std::optional<bool> RasteriserOverride(const char* value) {
  // Null becomes an empty string, which matches neither word and so gives no override.
  const std::string lower = Lower(value);
  if (lower == "software") return true;
  if (lower == "gpu") return false;
  return std::nullopt;
}

bool IsSoftwareRasteriser(const char* renderer, const char* vendor, std::optional<bool> override) {
  if (override) return *override;
  return NamesSoftware(renderer) || NamesSoftware(vendor);
}

bool ScalesBackBufferUp(uint32_t width, uint32_t height, int backBufferWidth, int backBufferHeight) {
  if (backBufferWidth <= 0 || backBufferHeight <= 0) return false;
  const uint64_t w = uint64_t(backBufferWidth), h = uint64_t(backBufferHeight);
  // With an 800x600 back buffer, 1600x1200 matches (factor 2), 1600x600 does not because its
  // height would have to be 1200, and 800x600 itself fails the first test.
  return width >= 2 * w && width % w == 0 && width / w * h == height;
}

}  // namespace zor::gfx
