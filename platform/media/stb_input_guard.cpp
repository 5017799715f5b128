#include "platform/media/stb_input_guard.h"

#include <algorithm>
#include <cstring>

namespace zor {
namespace {

// stb_image trusts the code counts of a JPEG Huffman table: counts that sum to
// more than 256 symbols write past its tables. Every "define Huffman table"
// segment the decoder could reach starts with the bytes FF C4, wherever they
// stand, so each such place is read the way the decoder reads it (a length,
// then tables of a class byte, 16 counts and their symbols; bytes past the end
// read as 0) and a file with an oversized table is refused. Real files hold a
// handful of these segments; more than kMaxHuffmanSegments is refused too,
// which bounds the work.
constexpr int kMaxHuffmanSegments = 1024;

bool JpegHuffmanTablesFit(std::span<const uint8_t> bytes) {
  const auto at = [&](size_t i) -> uint32_t { return i < bytes.size() ? bytes[i] : 0u; };
  int segments = 0;
  const uint8_t* const end = bytes.data() + bytes.size();
  // memchr skips the entropy-coded data between FF bytes many at a time.
  for (const uint8_t* ff = bytes.data(); (ff = static_cast<const uint8_t*>(std::memchr(ff, 0xFF, size_t(end - ff))));
       ++ff) {
    const size_t p = size_t(ff - bytes.data());
    if (p + 1 >= bytes.size() || bytes[p + 1] != 0xC4) continue;
    if (++segments > kMaxHuffmanSegments) return false;
    int32_t left = int32_t(at(p + 2) << 8 | at(p + 3)) - 2;
    for (size_t q = p + 4; left > 0 && q < bytes.size();) {
      uint32_t symbols = 0;
      for (size_t i = 0; i < 16; ++i) symbols += at(q + 1 + i);
      if (symbols > 256) return false;
      q += 17 + symbols;
      left -= int32_t(17 + symbols);
    }
  }
  return true;
}

// The PNG reader grows its buffer for compressed data to the length an "IDAT"
// chunk claims before it reads the chunk: 2 GiB for a few bytes of file. Every
// chunk up to "IEND" must hold the data it claims.
bool PngChunksFit(std::span<const uint8_t> bytes) {
  const auto be32 = [&](size_t i) {
    return uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 | bytes[i + 3];
  };
  for (size_t p = 8; p + 8 <= bytes.size();) {
    const uint32_t length = be32(p);
    if (length > bytes.size() - p - 8) return false;
    if (std::equal(bytes.begin() + ptrdiff_t(p + 4), bytes.begin() + ptrdiff_t(p + 8), "IEND")) return true;
    p += 12 + size_t(length);
  }
  return true;
}

bool IsPng(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return bytes.size() >= sizeof kSignature && std::equal(kSignature, kSignature + sizeof kSignature, bytes.begin());
}

}  // namespace

bool StbCanReadSafely(std::span<const uint8_t> bytes) {
  if (IsPng(bytes)) return PngChunksFit(bytes);
  // JPEG files start with FF, however many fill bytes come before their first marker.
  if (!bytes.empty() && bytes[0] == 0xFF) return JpegHuffmanTablesFit(bytes);
  return true;
}

}  // namespace zor
