#include "core/io/resource_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "core/io/embedded_file.h"
#include "core/io/stream_error.h"

namespace zor {

static_assert(std::endian::native == std::endian::little, "stored numbers are little-endian");

ResourceBuffer::~ResourceBuffer() { Close(); }

void ResourceBuffer::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  struct stat info {};
  if (file_ && (fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode))) {
    std::fclose(file_);  // a folder or a device is not a project
    file_ = nullptr;
  }
  failed_ = file_ == nullptr;
  if (!file_) return;
  fileSize_ = static_cast<uint64_t>(info.st_size);
  filePos_ = 0;
}

void ResourceBuffer::SetMemory(const uint8_t* bytes, size_t size) {
  memory_ = bytes;
  memorySize_ = bytes ? size : 0;
  cursor_ = 0;
}

void ResourceBuffer::Close() {
  if (file_ && std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  fileSize_ = filePos_ = 0;
}

uint64_t ResourceBuffer::BytesLeft() const {
  if (memory_) return memorySize_ - cursor_;
  if (file_) return fileSize_ - filePos_;
  return 0;
}

void ResourceBuffer::Require(uint64_t n) {
  if (n <= BytesLeft()) return;
  const uint64_t end = memory_ ? memorySize_ : fileSize_;
  const uint64_t at = memory_ ? cursor_ : filePos_;
  throw StreamFormatError("the stream ends at byte " + std::to_string(end) + ", inside a value of " +
                          std::to_string(n) + (n == 1 ? " byte" : " bytes") + " from byte " + std::to_string(at));
}

ResourceBuffer& ResourceBuffer::ReadRaw(void* dst, size_t n) {
  if (!HasSource() || n == 0) return *this;
  Require(n);
  if (memory_) {
    std::memcpy(dst, memory_ + cursor_, n);
    cursor_ += n;
  } else {
    if (std::fread(dst, 1, n, file_) != n) {
      failed_ = true;
      throw StreamFormatError("the file could not be read");
    }
    filePos_ += n;
  }
  return *this;
}

uint32_t ResourceBuffer::ReadEscapedLength(uint8_t first) {
  if (first != 0xFF) return first;
  uint16_t word = 0;
  ReadRaw(&word, 2);
  if (word != 0xFFFF) return word;
  uint32_t dword = 0;
  ReadRaw(&dword, 4);
  return dword;
}

zor_string ResourceBuffer::ReadUnits(uint32_t units) {
  const uint64_t bytes = uint64_t{units} * 2;
  Require(bytes);
  zor_string text(units, u'\0');
  ReadRaw(text.data(), static_cast<size_t>(bytes));
  const size_t nul = text.find(u'\0');
  if (nul != zor_string::npos) text.resize(nul);
  return text;
}

ResourceBuffer& ResourceBuffer::ReadString(zor_string& out) {
  if (!HasSource()) return *this;
  uint8_t header[4];
  ReadRaw(header, 4);  // the three marker bytes are not looked at
  const uint32_t length = ReadEscapedLength(header[3]);
  if (length == 0) {
    if (memory_) out.clear();
    return *this;
  }
  out = ReadUnits(length);
  return *this;
}

ResourceBuffer& ResourceBuffer::ReadNarrowString(std::string& out) {
  if (!file_ || memory_) {
    out.clear();
    return *this;
  }
  uint8_t first = 0;
  ReadRaw(&first, 1);
  const uint32_t length = ReadEscapedLength(first);
  Require(length);
  std::string text(length, '\0');
  ReadRaw(text.data(), length);
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  out = std::move(text);
  return *this;
}

PayloadPlace ResourceBuffer::PassOver(uint32_t size) {
  Require(size);
  PayloadPlace place{.size = size};
  if (memory_) {
    place.memory = memory_ + cursor_;
    cursor_ += size;
    return place;
  }
  place.file = fileno(file_);
  place.offset = filePos_;
  if (fseeko(file_, off_t(size), SEEK_CUR) != 0) {
    failed_ = true;
    throw StreamFormatError("the file could not be read");
  }
  filePos_ += size;
  return place;
}

ResourceBuffer& ResourceBuffer::ReadNamedPart(EmbeddedFile& out, PayloadPlace* left) {
  if (!HasSource()) return *this;
  uint32_t size = 0;
  ReadRaw(&size, 4);
  Require(size);  // before anything is allocated
  out.size = size;
  if (left) {
    *left = size != 0 ? PassOver(size) : PayloadPlace{};
  } else if (size != 0 && memory_) {
    // Copied in one pass: a block filled with zeros first would be written twice.
    out.bytes.assign(memory_ + cursor_, memory_ + cursor_ + size);
    cursor_ += size;
  } else if (size != 0) {
    // Read through a block that stays in the cache and appended, so that the
    // carried bytes are written once instead of cleared first.
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    uint8_t block[64 << 10];
    for (size_t left = size; left != 0;) {
      const size_t n = std::min(left, sizeof block);
      ReadRaw(block, n);
      bytes.insert(bytes.end(), block, block + n);
      left -= n;
    }
    out.bytes = std::move(bytes);
  }
  return ReadString(out.path);
}

ResourceBuffer& ResourceBuffer::ReadEmbeddedFile(EmbeddedFile& out, PayloadPlace* left) {
  return ReadNamedPart(out, left);
}

ResourceBuffer& ResourceBuffer::ReadEmbeddedFileEx(EmbeddedFile& out, PayloadPlace* left) {
  if (!HasSource()) return *this;
  ReadRaw(&out.id, 4);
  zor_string module = out.module;
  ReadString(module);
  if (!module.empty()) out.module = std::move(module);  // an empty name keeps the old one in both modes
  return ReadNamedPart(out, left);
}

ResourceBuffer& ResourceBuffer::ReadUIntArray(std::vector<uint32_t>& out) {
  if (!HasSource()) return *this;
  uint32_t count = 0;
  ReadRaw(&count, 4);
  Require(uint64_t{count} * 4);
  out.resize(count);
  ReadRaw(out.data(), size_t{count} * 4);
  return *this;
}

}  // namespace zor
