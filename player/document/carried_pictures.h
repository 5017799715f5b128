#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/io/payload_place.h"
#include "platform/media/decode_ahead.h"
#include "player/device/texture_maker.h"

namespace zor {

class EmbeddedFile;
class TQ_IOF_Virtual;

// The pictures a store carries, decoded on every core while the store is
// read. Each picture is handed over as soon as its record has been read, in
// the order of the stream; the loading thread makes every texture itself,
// later, in key order, from the contents it takes back one by one, so that
// the device sees the same textures made in the same order as if it had
// decoded them itself. Stores list their keys in order, so both orders agree
// and decoding overlaps the reading; a store that lists them otherwise is
// decoded again in key order once read.
//
// While decoding ahead, the loading thread reads past a picture's bytes and
// the worker that decodes it copies them out of the file or block (that copy
// and its page faults were most of the loading thread's time); they come to
// the record when its texture is made.
class CarriedPictures {
 public:
  // Without a device (`decode` false) nothing is decoded ahead: no texture
  // would be made.
  explicit CarriedPictures(bool decode);

  // An id named-data record, or (`with_id` false) a named-data record. While
  // decoding ahead its bytes are left in the stream, at the place returned,
  // for Hand, or for ReadPayload when the record is kept but not decoded.
  PayloadPlace Read(TQ_IOF_Virtual& stream, EmbeddedFile& record, bool with_id);
  // A picture as read, its bytes at `place` or, with an empty place, in the
  // record. The record stays put until its texture is made.
  void Hand(EmbeddedFile& record, const PayloadPlace& place);
  // The pictures in the order their textures will be made.
  void Expect(const std::vector<EmbeddedFile*>& in_order);
  // The texture of the next picture expected, `record`, as
  // ResourceCache::LoadTextureMemory makes it from the record's bytes, which
  // the record holds afterwards.
  TextureInfo MakeNext(EmbeddedFile& record);

 private:
  void Decode(EmbeddedFile& record, const PayloadPlace& place);

  std::unique_ptr<DecodeAhead> decoding_;
  std::vector<std::pair<EmbeddedFile*, PayloadPlace>> handed_;
};

}  // namespace zor
