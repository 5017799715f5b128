/*
 * Reads stored records from an open file or a borrowed memory block; the block takes precedence
 * while both are set. Sizes are checked with Require before memory is taken for them, then the
 * bytes are taken piece by piece, which moves the position of the source in use and counts towards
 * the next interruption check. Texts, arrays and carried bytes are gathered in locals and assigned
 * once complete. Open or SetMemory has to come first, since without a source the reads take
 * nothing.
 */
#include "core/io/resource_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "core/io/class_names.h"
#include "core/io/embedded_file.h"
#include "core/io/stream_error.h"

namespace zor {

static_assert(std::endian::native == std::endian::little, "stored numbers are little-endian");

ResourceBuffer::~ResourceBuffer() { Close(); }

// Close runs first, so a failure it records is overwritten by the outcome of this open. A block
// set earlier stays in place and is still read instead of the file.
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
  // Comparing n with the remainder avoids adding it to the position, which could wrap. With 8 of
  // 10 bytes read, n = 2 passes and n = 4 throws.
  if (n <= BytesLeft()) return;
  const uint64_t end = memory_ ? memorySize_ : fileSize_;
  const uint64_t at = memory_ ? cursor_ : filePos_;
  throw StreamFormatError("the stream ends at byte " + std::to_string(end) + ", inside a value of " +
                          std::to_string(n) + (n == 1 ? " byte" : " bytes") + " from byte " + std::to_string(at));
}

ResourceBuffer& ResourceBuffer::ReadRaw(void* dst, size_t n) {
  if (!HasSource() || n == 0) return *this;
  // The whole of n is checked before the first piece, so a stream known to be too short leaves dst
  // untouched.
  Require(n);
  auto* out = static_cast<uint8_t*>(dst);
  for (size_t done = 0; done < n; done += kPieceBytes) TakePiece(out + done, std::min(n - done, kPieceBytes));
  return *this;
}

void ResourceBuffer::Copy(void* dst, size_t n) {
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
}

void ResourceBuffer::Taken(size_t n) {
  takenSinceAsked_ += n;
  if (takenSinceAsked_ < kPieceBytes) return;
  // Cleared before asking, so a throw leaves a fresh count. The excess is not carried over: 65,000
  // bytes and then 1,000 ask once, at 66,000, and counting restarts from 0.
  takenSinceAsked_ = 0;
  if (interruption_ && interruption_()) throw LoadInterrupted();
}

void ResourceBuffer::TakePiece(void* dst, size_t n) {
  Copy(dst, n);
  Taken(n);
}

void ResourceBuffer::AppendPiece(std::vector<uint8_t>& out, size_t n) {
  if (memory_) {
    // Straight from the block: the bytes are written once.
    out.insert(out.end(), memory_ + cursor_, memory_ + cursor_ + n);
    cursor_ += n;
    Taken(n);
    return;
  }
  // Through a block that stays in the cache, for the same reason.
  uint8_t block[kPieceBytes];
  TakePiece(block, n);
  out.insert(out.end(), block, block + n);
}

// A length byte of FF announces a 16-bit length, and FFFF there a 32-bit one: 2C is 44, FF 2C 01
// is 300.
uint32_t ResourceBuffer::ReadEscapedLength(uint8_t first) {
  if (first != 0xFF) return first;
  uint16_t word = 0;
  ReadRaw(&word, 2);
  if (word != 0xFFFF) return word;
  uint32_t dword = 0;
  ReadRaw(&dword, 4);
  return dword;
}

// Callers test HasSource first, because without a source ReadRaw would leave header unset.
uint32_t ResourceBuffer::ReadWideLength() {
  uint8_t header[4];
  ReadRaw(header, 4);  // the three marker bytes are not looked at
  return ReadEscapedLength(header[3]);
}

template <class Text>
Text ResourceBuffer::ReadText(uint32_t count) {
  using Char = typename Text::value_type;
  Require(uint64_t{count} * sizeof(Char));  // a cut stream is refused before anything is taken
  // Grown piece by piece; once a NUL is met, each further piece is read into
  // the room behind the text kept and dropped again.
  Text text;
  size_t kept = 0;
  bool cut = false;
  // For 70,000 wide characters with a NUL at index 10, the first piece of 32,768 sets kept to 10.
  // The pieces of 32,768 and 4,464 that follow are read behind it and dropped, so the source still
  // moves past the whole record.
  for (uint32_t left = count; left != 0;) {
    const size_t n = std::min<size_t>(left, kPieceBytes / sizeof(Char));
    text.resize(kept + n);
    TakePiece(text.data() + kept, n * sizeof(Char));
    if (!cut) {
      const auto nul = std::find(text.begin() + kept, text.end(), Char{});
      cut = nul != text.end();
      kept = static_cast<size_t>(nul - text.begin());
    }
    text.resize(kept);
    left -= static_cast<uint32_t>(n);
  }
  return text;
}

ResourceBuffer& ResourceBuffer::ReadWideText(uint32_t length, zor_string& out) {
  // Only a stored length of zero follows the mode rule; a text that starts with a NUL assigns the
  // empty string in either mode.
  if (length == 0) {
    if (memory_) out.clear();
    return *this;
  }
  out = ReadText<zor_string>(length);
  return *this;
}

ResourceBuffer& ResourceBuffer::ReadString(zor_string& out) {
  if (!HasSource()) return *this;
  return ReadWideText(ReadWideLength(), out);
}

ResourceBuffer& ResourceBuffer::ReadClassName(zor_string& out) {
  if (!HasSource()) return *this;
  const uint32_t length = ReadWideLength();
  const size_t longest = LongestStoredClassName();
  if (length > longest)
    throw StreamFormatError("a class name of " + std::to_string(length) +
                            " characters, longer than any known class name (" + std::to_string(longest) + ")");
  return ReadWideText(length, out);
}

ResourceBuffer& ResourceBuffer::ReadNarrowString(std::string& out) {
  if (!file_ || memory_) {
    out.clear();
    return *this;
  }
  uint8_t first = 0;
  ReadRaw(&first, 1);
  out = ReadText<std::string>(ReadEscapedLength(first));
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
  // filePos_ counts the bytes handed out, whereas the descriptor's own offset may be further on
  // because stdio reads ahead.
  place.offset = filePos_;
  // Seeking beyond the end can succeed, so the check against the size is made by Require above.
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
  } else if (size != 0) {
    // Reserved, not filled: its pages are touched as the pieces arrive.
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    for (size_t done = 0; done < size; done += kPieceBytes) AppendPiece(bytes, std::min(size - done, kPieceBytes));
    out.bytes = std::move(bytes);
  }
  // The path is stored behind the bytes, so they must be read or passed over first.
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
  // Widened before multiplying: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass
  // the check.
  Require(uint64_t{count} * 4);
  std::vector<uint32_t> values;  // grown piece by piece, as for texts
  constexpr size_t kPieceValues = kPieceBytes / 4;
  for (size_t done = 0; done < count; done += kPieceValues) {
    const size_t n = std::min(count - done, kPieceValues);
    values.resize(done + n);
    TakePiece(values.data() + done, n * 4);
  }
  out = std::move(values);
  return *this;
}

}  // namespace zor
