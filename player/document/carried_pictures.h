#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/media/decode_ahead.h"
#include "player/device/texture_maker.h"

namespace zor {

// The pictures a store carries, decoded on every core while the store is
// read. Each picture is handed over as soon as its record has been read, in
// the order of the stream; the loading thread makes every texture itself,
// later, in key order, from the contents it takes back one by one, so that
// the device sees the same textures made in the same order as if it had
// decoded them itself. Stores list their keys in order, so both orders agree
// and decoding overlaps the reading; a store that lists them otherwise is
// decoded again in key order once read.
class CarriedPictures {
 public:
  // Without a device (`decode` false) nothing is decoded ahead: no texture
  // would be made.
  explicit CarriedPictures(bool decode);

  // A picture as read; its bytes stay where they are until the store is read.
  void Hand(std::span<const uint8_t> bytes);
  // The pictures in the order their textures will be made.
  void Expect(const std::vector<std::span<const uint8_t>>& in_order);
  // The texture of the next picture expected, as ResourceCache::LoadTextureMemory
  // makes it from `bytes`.
  TextureInfo MakeNext(std::span<const uint8_t> bytes);

 private:
  void Decode(std::span<const uint8_t> bytes);

  std::unique_ptr<DecodeAhead> decoding_;
  std::vector<std::span<const uint8_t>> handed_;
};

}  // namespace zor
