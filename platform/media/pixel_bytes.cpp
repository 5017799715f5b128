/*
 * Allocates image bytes with calloc or malloc, so that the one deleter, free(), suits both these
 * blocks and adopted ones; a size of 0 allocates nothing.
 */
#include "platform/media/pixel_bytes.h"

#include <cstring>
#include <new>

namespace zor {

PixelBytes::PixelBytes(size_t size) : size_(size) {
  if (size == 0) return;
  block_.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
  if (!block_) throw std::bad_alloc();
}

PixelBytes PixelBytes::Adopt(uint8_t* block, size_t size) {
  PixelBytes b;
  b.block_.reset(block);
  b.size_ = block ? size : 0;
  return b;
}

PixelBytes PixelBytes::Uninitialised(size_t size) {
  if (size == 0) return {};
  auto* block = static_cast<uint8_t*>(std::malloc(size));
  if (!block) throw std::bad_alloc();
  return Adopt(block, size);
}

PixelBytes::PixelBytes(const PixelBytes& other) : PixelBytes(other.size_) {
  if (size_ != 0) std::memcpy(block_.get(), other.block_.get(), size_);
}

PixelBytes& PixelBytes::operator=(const PixelBytes& other) {
  // The copy is complete before this object changes, so a failed allocation leaves the old bytes
  // in place.
  if (this != &other) *this = PixelBytes(other);
  return *this;
}

}  // namespace zor
