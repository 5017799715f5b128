#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zor {

// The bytes of an image: owned, copied deeply, zeroed when made, and able
// to take over a block that malloc made (the picture decoder's output), so
// that a decoded picture becomes a texture level without a copy.
class PixelBytes {
 public:
  PixelBytes() = default;
  explicit PixelBytes(size_t size);
  // Takes ownership of `block` (from malloc) holding `size` bytes.
  static PixelBytes Adopt(uint8_t* block, size_t size);
  // Bytes left as they are, for contents that are about to be written whole.
  static PixelBytes Uninitialised(size_t size);

  PixelBytes(const PixelBytes& other);
  PixelBytes& operator=(const PixelBytes& other);
  PixelBytes(PixelBytes&&) noexcept = default;
  PixelBytes& operator=(PixelBytes&&) noexcept = default;

  uint8_t* data() { return block_.get(); }
  const uint8_t* data() const { return block_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t& operator[](size_t i) { return block_.get()[i]; }
  uint8_t operator[](size_t i) const { return block_.get()[i]; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> block_;
  size_t size_ = 0;
};

}  // namespace zor
