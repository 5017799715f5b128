/*
 * Keeps an embedded file's path, bytes and size in step when the path changes, another file is
 * copied in or a record is parsed from memory.
 */
#include "core/io/embedded_file.h"

#include "core/io/resource_buffer.h"

namespace zor {

void EmbeddedFile::SetPath(const zor_string& newPath) {
  if (newPath == path) return;
  bytes.clear();
  size = 0;
  path = newPath;
}

void EmbeddedFile::Assign(const EmbeddedFile& other) {
  path = other.path;
  if (other.HasBytes()) {
    bytes = other.bytes;
    size = other.size;
  } else {
    bytes.clear();
    size = 0;
  }
}

size_t EmbeddedFile::ReadFromMemory(const uint8_t* data, size_t available) {
  ResourceBuffer source;
  source.SetMemory(data, available);
  source.ReadEmbeddedFile(*this);
  // With 100 bytes available and 60 left after the record, this returns 40.
  return available - static_cast<size_t>(source.BytesLeft());
}

}  // namespace zor
