#include "player/document/carried_pictures.h"

#include <algorithm>

#include "player/document/resource_cache.h"

namespace zor {

CarriedPictures::CarriedPictures(bool decode) {
  if (decode) decoding_ = std::make_unique<DecodeAhead>(DecodeThreads());
}

void CarriedPictures::Decode(std::span<const uint8_t> bytes) {
  decoding_->Add({bytes, DefaultTextureRequest()});
  handed_.push_back(bytes);
}

void CarriedPictures::Hand(std::span<const uint8_t> bytes) {
  if (decoding_) Decode(bytes);
}

void CarriedPictures::Expect(const std::vector<std::span<const uint8_t>>& in_order) {
  const auto same = [](std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return a.data() == b.data() && a.size() == b.size();
  };
  if (!decoding_ || std::ranges::equal(handed_, in_order, same)) return;
  decoding_.reset();  // what was decoded in the stream's order goes
  decoding_ = std::make_unique<DecodeAhead>(DecodeThreads());
  handed_.clear();
  for (const std::span<const uint8_t> bytes : in_order) Decode(bytes);
}

TextureInfo CarriedPictures::MakeNext(std::span<const uint8_t> bytes) {
  return decoding_ ? MakeTexture(decoding_->TakeNext()) : ResourceCache::LoadTextureMemory(bytes);
}

}  // namespace zor
