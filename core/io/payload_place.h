#pragma once
#include <cstdint>
#include <vector>

namespace zor {

// Where a carried file's bytes lie in a byte source that was read past them:
// in a block of memory, or in an open file at an offset. A loading thread that
// only notes the place leaves the copy (and its page faults) to whichever
// thread reads it later; pread moves no file position, so any thread may.
struct PayloadPlace {
  const uint8_t* memory = nullptr;
  int file = -1;
  uint64_t offset = 0;
  uint32_t size = 0;

  bool operator==(const PayloadPlace&) const = default;
};

// The bytes at `place` (none for an empty place). StreamFormatError when the
// file no longer holds them all, as when the reading thread finds the file cut.
std::vector<uint8_t> ReadPayload(const PayloadPlace& place);

}  // namespace zor
