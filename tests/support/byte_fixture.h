#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/io/archive.h"
#include "core/io/resource_buffer.h"

namespace zor::test {

// Builds stored bytes by hand, value by value, as a project would hold them.
class ByteFixture {
 public:
  ByteFixture& U8(uint8_t v) { return Raw(&v, 1); }
  ByteFixture& U16(uint16_t v) { return Raw(&v, 2); }
  ByteFixture& U32(uint32_t v) { return Raw(&v, 4); }
  ByteFixture& I32(int32_t v) { return Raw(&v, 4); }
  ByteFixture& F32(float v) { return Raw(&v, 4); }
  ByteFixture& Bytes(std::string_view b) { return Raw(b.data(), b.size()); }
  // A wide-string record with the shortest header for its length.
  ByteFixture& Wide(std::u16string_view text);
  // A wide-string header announcing `length` units, with no text after it.
  ByteFixture& WideHeader(uint32_t length);
  // Named-data record: u32 size, the bytes, the path.
  ByteFixture& NamedData(std::string_view bytes, std::u16string_view path);
  // Id named-data record: u32 id, module, then a named-data record.
  ByteFixture& IdNamedData(uint32_t id, std::u16string_view module, std::string_view bytes,
                           std::u16string_view path);
  // A level header: class name and version.
  ByteFixture& Level(std::u16string_view className, uint32_t version) { return Wide(className).U32(version); }

  const std::string& Str() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(bytes_.data()); }

 private:
  ByteFixture& Raw(const void* p, size_t n) {
    bytes_.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string bytes_;
};

// A reading archive over bytes in memory, with the byte source it reads from.
struct MemoryArchive {
  explicit MemoryArchive(const std::string& bytes);
  uint64_t BytesLeft() const { return source.BytesLeft(); }

  std::string bytes;  // kept alive here: the source borrows them
  ResourceBuffer source;
  TQ_IOF_Archive archive;
};

// The same bytes written to a temporary file and read from there.
struct FileArchive {
  explicit FileArchive(const std::string& bytes);
  ~FileArchive();
  uint64_t BytesLeft() const { return source.BytesLeft(); }

  std::string path;
  ResourceBuffer source;
  TQ_IOF_Archive archive;
};

// A writing archive; Bytes() gives what was written.
struct WriteArchive {
  WriteArchive();
  const std::string& Bytes() const { return stream->Bytes(); }

  TQ_IOF_W* stream;
  TQ_IOF_Archive archive;
};

}  // namespace zor::test
