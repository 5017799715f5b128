/*
 * Supplies the failing defaults for the stream interface's reads and the writing stream's
 * composite records. A read on a stream that does not override it throws, while the base's writes
 * do nothing. The writer emits the fields in the order, and the lengths with the escapes, that
 * ResourceBuffer expects when reading them back.
 */
#include "core/io/stream.h"

#include "core/io/embedded_file.h"
#include "core/io/stream_error.h"

namespace zor {
namespace {
[[noreturn]] void NotReadable() { throw StreamFormatError("the stream cannot be read"); }
}  // namespace

void TQ_IOF_Virtual::ReadIdNamedData(EmbeddedFile&) { NotReadable(); }
void TQ_IOF_Virtual::ReadNamedData(EmbeddedFile&) { NotReadable(); }
void TQ_IOF_Virtual::ReadIdNamedData(EmbeddedFile&, PayloadPlace&) { NotReadable(); }
void TQ_IOF_Virtual::ReadNamedData(EmbeddedFile&, PayloadPlace&) { NotReadable(); }
void TQ_IOF_Virtual::ReadNarrowString(std::string&) { NotReadable(); }
void TQ_IOF_Virtual::ReadWideString(zor_string&) { NotReadable(); }
void TQ_IOF_Virtual::ReadClassName(zor_string&) { NotReadable(); }
void TQ_IOF_Virtual::ReadInt64(uint64_t&) { NotReadable(); }
void TQ_IOF_Virtual::ReadFloat(float&) { NotReadable(); }
void TQ_IOF_Virtual::ReadIntPair(int32_t&, int32_t&) { NotReadable(); }
void TQ_IOF_Virtual::ReadDWord(uint32_t&) { NotReadable(); }
void TQ_IOF_Virtual::ReadShort(uint16_t&) { NotReadable(); }
void TQ_IOF_Virtual::ReadUInt(uint32_t&) { NotReadable(); }
void TQ_IOF_Virtual::ReadChar(uint8_t&) { NotReadable(); }
void TQ_IOF_Virtual::ReadBool(bool&) { NotReadable(); }
void TQ_IOF_Virtual::ReadInt(int32_t&) { NotReadable(); }
void TQ_IOF_Virtual::ReadBytes(uint32_t, void*) { NotReadable(); }

void AppendWideStringHeader(std::string& out, uint32_t length) {
  out += "\xFF\xFE\xFF";
  // 0xFF itself has to be escaped, since that byte announces a longer length: 254 is written as
  // FE, 255 as FF FF 00.
  if (length < 0xFF) {
    out += static_cast<char>(length);
    return;
  }
  out += '\xFF';
  if (length < 0xFFFF) {
    const uint16_t word = static_cast<uint16_t>(length);
    out.append(reinterpret_cast<const char*>(&word), 2);
    return;
  }
  out += "\xFF\xFF";
  out.append(reinterpret_cast<const char*>(&length), 4);
}

void TQ_IOF_W::WriteWideString(const zor_string& text) {
  AppendWideStringHeader(bytes_, static_cast<uint32_t>(text.size()));
  // The header counts UTF-16 units, the text takes two bytes for each: a length of 3 is followed
  // by 6 bytes.
  Put(text.data(), text.size() * 2);
}

void TQ_IOF_W::WriteNamedData(const EmbeddedFile& file) {
  // Taken from the vector rather than the size field, so the count written always matches the
  // bytes put after it.
  const uint32_t size = file.HasBytes() ? static_cast<uint32_t>(file.bytes.size()) : 0;
  WriteDWord(size);
  Put(file.bytes.data(), size);
  WriteWideString(file.path);
}

void TQ_IOF_W::WriteIdNamedData(const EmbeddedFile& file) {
  WriteDWord(file.id);
  WriteWideString(file.module);
  WriteNamedData(file);
}

}  // namespace zor
