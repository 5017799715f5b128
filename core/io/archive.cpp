/*
 * Reads and writes counts, level headers, GUID texts and number vectors on top of the stream's
 * basic calls. ReadVector relies on ReadCount to refuse an impossible count before it stores
 * anything. The vector templates are reached through the typed functions at the end, which
 * instantiate them for float and uint32_t.
 */
#include "core/io/archive.h"

namespace zor {

uint32_t TQ_IOF_Archive::ReadCount(uint32_t minElementBytes) {
  uint32_t count = 0;
  stream_->ReadDWord(count);
  // The product is taken in 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32.
  if (uint64_t{count} * minElementBytes > stream_->BytesLeft())
    throw StreamFormatError("a count exceeds the bytes left");
  return count;
}

uint32_t TQ_IOF_Archive::ReadLevelHeader() {
  zor_string name;
  uint32_t version = 0;
  stream_->ReadClassName(name);
  stream_->ReadDWord(version);
  return version;
}

void TQ_IOF_Archive::WriteLevelHeader(std::u16string_view className, uint32_t version) {
  stream_->WriteWideString(zor_string(className));
  stream_->WriteDWord(version);
}

void TQ_IOF_Archive::ReadGuid(Guid& out) {
  zor_string text;
  stream_->ReadWideString(text);
  out = GuidFromText(text).value_or(Guid{});
}

void TQ_IOF_Archive::WriteGuid(const Guid& g) { stream_->WriteWideString(GuidToText(g)); }

template <class T>
void TQ_IOF_Archive::ReadVector(std::vector<T>& out) {
  // Counted before the clear, so a refused count leaves out as it was.
  const uint32_t count = ReadCount(sizeof(T));
  out.clear();
  // Appended as read, not sized first: memory follows the bytes that arrive.
  for (uint32_t i = 0; i < count; ++i) {
    T v{};
    Read(v);
    out.push_back(v);
  }
}

template <class T>
void TQ_IOF_Archive::WriteVector(const std::vector<T>& values) {
  // The cast selects the 32-bit overload, matching the u32 that ReadCount takes back.
  Write(static_cast<uint32_t>(values.size()));
  for (T v : values) Write(v);
}

void TQ_IOF_Archive::ReadFloatVector(std::vector<float>& out) { ReadVector(out); }
void TQ_IOF_Archive::ReadDWordVector(std::vector<uint32_t>& out) { ReadVector(out); }
void TQ_IOF_Archive::WriteFloatVector(const std::vector<float>& values) { WriteVector(values); }
void TQ_IOF_Archive::WriteDWordVector(const std::vector<uint32_t>& values) { WriteVector(values); }

}  // namespace zor
