#include "core/io/payload_place.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/io/stream_error.h"

namespace zor {

std::vector<uint8_t> ReadPayload(const PayloadPlace& place) {
  if (place.size == 0) return {};
  if (place.memory) return std::vector<uint8_t>(place.memory, place.memory + place.size);
  // Reserved and appended rather than sized, so that the bytes are written
  // once instead of cleared first.
  std::vector<uint8_t> bytes;
  bytes.reserve(place.size);
  uint8_t block[64 << 10];
  while (bytes.size() < place.size) {
    const size_t wanted = std::min(sizeof block, place.size - bytes.size());
    const ssize_t got = pread(place.file, block, wanted, off_t(place.offset + bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw StreamFormatError("the file could not be read");
    bytes.insert(bytes.end(), block, block + got);
  }
  return bytes;
}

}  // namespace zor
