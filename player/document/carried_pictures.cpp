/*
 * Passes pictures from a stream to background decoders and turns the results into textures one by
 * one. Calls run in the order Read, Hand, Expect, MakeNext, and results come back by position
 * alone, so MakeNext must follow the order given to Expect. Without a decoder, Read fills the
 * record and MakeNext loads from it directly.
 */
#include "player/document/carried_pictures.h"

#include <algorithm>
#include <unordered_map>

#include "core/io/embedded_file.h"
#include "core/io/stream.h"
#include "player/document/resource_cache.h"

namespace zor {

CarriedPictures::CarriedPictures(bool decode) {
  if (decode) decoding_ = std::make_unique<DecodeAhead>(DecodeThreads());
}

PayloadPlace CarriedPictures::Read(TQ_IOF_Virtual& stream, EmbeddedFile& record, bool with_id) {
  PayloadPlace place;
  if (!decoding_) with_id ? stream.ReadIdNamedData(record) : stream.ReadNamedData(record);
  else with_id ? stream.ReadIdNamedData(record, place) : stream.ReadNamedData(record, place);
  return place;
}

void CarriedPictures::Decode(EmbeddedFile& record, const PayloadPlace& place) {
  DecodeAhead::Job job{BytesOf(record), DefaultTextureRequest()};
  // An empty place means the record already holds its bytes, so there is nothing to fetch.
  if (place.size != 0) job.fetch = [place] { return ReadPayload(place); };
  decoding_->Add(std::move(job));
  handed_.emplace_back(&record, place);
}

void CarriedPictures::Hand(EmbeddedFile& record, const PayloadPlace& place) {
  if (decoding_) Decode(record, place);
}

void CarriedPictures::Expect(const std::vector<EmbeddedFile*>& in_order) {
  const auto same = [](const std::pair<EmbeddedFile*, PayloadPlace>& handed, const EmbeddedFile* expected) {
    return handed.first == expected;
  };
  if (!decoding_ || std::ranges::equal(handed_, in_order, same)) return;
  // Reset separately, because assigning the new decoder directly would build it while the old one
  // still exists.
  decoding_.reset();  // what was decoded in the stream's order goes
  decoding_ = std::make_unique<DecodeAhead>(DecodeThreads());
  // Copied out before the clear, since Decode fills handed_ again in the new order.
  const std::unordered_map<const EmbeddedFile*, PayloadPlace> places(handed_.begin(), handed_.end());
  handed_.clear();
  for (EmbeddedFile* record : in_order) {
    const auto found = places.find(record);
    Decode(*record, found == places.end() ? PayloadPlace{} : found->second);
  }
}

TextureInfo CarriedPictures::MakeNext(EmbeddedFile& record) {
  if (!decoding_) return ResourceCache::LoadTextureMemory(BytesOf(record));
  std::vector<uint8_t> fetched;
  const TextureInfo made = MakeTexture(decoding_->TakeNext(&fetched));
  // Nothing fetched means the record had its bytes from the start, and they must not be
  // overwritten.
  if (!fetched.empty()) record.bytes = std::move(fetched);
  return made;
}

}  // namespace zor
