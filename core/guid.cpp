/*
 * Makes random identifiers and converts them to braced text and back. Writing and parsing share
 * one fixed layout, so a change to the positions in one must be made in the other. Parsing settles
 * length and punctuation before it looks at any digit.
 */
#include "core/guid.h"

#include <random>

namespace zor {
namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

// Appends the highest digit first and pads with zeros: 0x1A with 4 digits gives 001A.
void PutHex(zor_string& out, uint64_t v, int digits) {
  for (int d = digits - 1; d >= 0; --d) out += kHex[(v >> (4 * d)) & 0xF];
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The caller must ensure that pos + digits stays within t. After a failure v holds only the digits
// read so far.
bool ReadHex(std::u16string_view t, size_t pos, int digits, uint64_t& v) {
  v = 0;
  for (int i = 0; i < digits; ++i) {
    const int h = HexValue(t[pos + i]);
    if (h < 0) return false;
    v = (v << 4) | static_cast<uint64_t>(h);
  }
  return true;
}

}  // namespace

Guid Guid::New() {
  std::random_device rd;
  Guid g;
  g.data1 = rd();
  const uint32_t mid = rd();
  g.data2 = static_cast<uint16_t>(mid);
  // The top four bits carry the version: mid 0xABCD1234 gives data2 0x1234 and data3 0x4BCD.
  g.data3 = static_cast<uint16_t>(((mid >> 16) & 0x0FFF) | 0x4000);
  const uint32_t lo = rd(), hi = rd();
  for (int i = 0; i < 4; ++i) {
    g.data4[i] = static_cast<uint8_t>(lo >> (8 * i));
    g.data4[4 + i] = static_cast<uint8_t>(hi >> (8 * i));
  }
  // The top two bits become binary 10, the variant mark, so 0xFF turns into 0xBF.
  g.data4[0] = static_cast<uint8_t>((g.data4[0] & 0x3F) | 0x80);
  return g;
}

zor_string GuidToText(const Guid& g) {
  zor_string s;
  s.reserve(kGuidTextLength);
  s += u'{';
  PutHex(s, g.data1, 8);
  s += u'-';
  PutHex(s, g.data2, 4);
  s += u'-';
  PutHex(s, g.data3, 4);
  s += u'-';
  PutHex(s, g.data4[0], 2);
  PutHex(s, g.data4[1], 2);
  s += u'-';
  for (int i = 2; i < 8; ++i) PutHex(s, g.data4[i], 2);
  s += u'}';
  return s;
}

std::optional<Guid> GuidFromText(std::u16string_view t) {
  // The size is tested first, which keeps the indexes after it in range.
  if (t.size() != kGuidTextLength || t[0] != u'{' || t[37] != u'}' || t[9] != u'-' || t[14] != u'-' ||
      t[19] != u'-' || t[24] != u'-')
    return std::nullopt;
  Guid g;
  uint64_t v = 0;
  if (!ReadHex(t, 1, 8, v)) return std::nullopt;
  g.data1 = static_cast<uint32_t>(v);
  if (!ReadHex(t, 10, 4, v)) return std::nullopt;
  g.data2 = static_cast<uint16_t>(v);
  if (!ReadHex(t, 15, 4, v)) return std::nullopt;
  g.data3 = static_cast<uint16_t>(v);
  // The positions jump from 22 to 25 to step over the dash at 24.
  static constexpr size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(t, kBytePos[i], 2, v)) return std::nullopt;
    g.data4[i] = static_cast<uint8_t>(v);
  }
  return g;
}

}  // namespace zor
