#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/zor_string.h"

namespace zor {

// A file carried inside a stored format, or a resource of a module.
// path, bytes and size form the named-data part; id and module are the resource
// reference that only the id named-data record carries.
class EmbeddedFile {
 public:
  zor_string path;
  std::vector<uint8_t> bytes;  // empty when nothing is embedded
  uint32_t size = 0;           // count of bytes; a stored size of 0 keeps older bytes
  uint32_t id = 0;
  zor_string module;

  EmbeddedFile() = default;
  EmbeddedFile(const EmbeddedFile& other) { Assign(other); }
  EmbeddedFile& operator=(const EmbeddedFile&) = delete;

  bool HasBytes() const { return size != 0; }
  // A different path drops the embedded bytes; the same path changes nothing.
  void SetPath(const zor_string& newPath);
  // Copies path and bytes; id and module are not part of the copy.
  void Assign(const EmbeddedFile& other);
  // Reads one named-data record from `available` bytes at `data`; returns the bytes
  // taken. Throws StreamFormatError when the record does not fit.
  size_t ReadFromMemory(const uint8_t* data, size_t available);
};

// A byte array shared by copies; freed when the last copy lets go.
class ByteBuffer {
 public:
  uint32_t Size() const { return size_; }
  uint8_t* Data() const { return data_.get(); }
  // A new uninitialised array of n bytes held by this buffer alone.
  void Allocate(uint32_t n) {
    data_ = std::shared_ptr<uint8_t[]>(new uint8_t[n]);
    size_ = n;
  }

 private:
  uint32_t size_ = 0;
  std::shared_ptr<uint8_t[]> data_;
};

}  // namespace zor
