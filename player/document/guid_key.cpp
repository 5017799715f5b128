/*
 * Lays a GUID out as 16 bytes, low byte first in its numeric fields whatever the host, so data1
 * 0x11223344 starts 44 33 22 11.
 */
#include "player/document/guid_key.h"

namespace zor {

std::array<uint8_t, 16> GuidKey::Bytes() const {
  std::array<uint8_t, 16> out{};
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(guid.data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[4 + i] = uint8_t(guid.data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[6 + i] = uint8_t(guid.data3 >> (8 * i));
  for (int i = 0; i < 8; ++i) out[8 + i] = guid.data4[i];
  return out;
}

LinkKey GuidToString(const Guid& guid) { return {GuidToText(guid), 0}; }

}  // namespace zor
