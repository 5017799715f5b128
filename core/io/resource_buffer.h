#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/io/payload_place.h"
#include "core/zor_string.h"

namespace zor {

class EmbeddedFile;

// The byte source under every stored format: an open file, or a borrowed block of
// memory (never copied, never freed here). Reads only move forward.
//
// Every read is checked against the bytes left: a read, length or size that does
// not fit throws StreamFormatError before anything is allocated, and leaves its
// destination as it was. A source with neither a file nor a block reads nothing.
//
// Empty stored strings differ by mode: from a file they leave the destination as it
// was, from memory they clear it. Stored projects rely on both.
//
// Bytes are taken in pieces of kPieceBytes at most, so a long string or block
// costs memory only as its bytes arrive; the interruption, when set, is asked
// each time another kPieceBytes have been taken, whether by one long read or
// by many short ones.
class ResourceBuffer {
 public:
  static constexpr size_t kPieceBytes = 64 << 10;

  ResourceBuffer() = default;
  ~ResourceBuffer();
  ResourceBuffer(const ResourceBuffer&) = delete;
  ResourceBuffer& operator=(const ResourceBuffer&) = delete;

  // The file's name as the system holds it: bytes, in whatever encoding the
  // name was written (a name need not be UTF-8). The caller tests IsOpen()
  // afterwards.
  void Open(const std::string& path);
  void SetMemory(const uint8_t* bytes, size_t size);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  bool InMemory() const { return memory_ != nullptr; }
  bool Failed() const { return failed_; }

  // Bytes that remain to be read (0 with no file and no block).
  uint64_t BytesLeft() const;

  // Asked between pieces (see above): once it answers true the read throws
  // LoadInterrupted, its destination partly written. Null asks nothing.
  void SetInterruption(std::function<bool()> asked) { interruption_ = std::move(asked); }

  ResourceBuffer& ReadString(zor_string& out);
  // A wide-string record that names a class. A length beyond the longest
  // stored class name is refused as soon as it is read: no such name can be
  // registered, and the text would only be read to be refused.
  ResourceBuffer& ReadClassName(zor_string& out);
  ResourceBuffer& ReadUInt32(uint32_t& out) { return ReadRaw(&out, 4); }
  // With `left`, a carried file's bytes are not read but passed over, and
  // their place noted there for ReadPayload; out.bytes stay as they were.
  ResourceBuffer& ReadEmbeddedFile(EmbeddedFile& out, PayloadPlace* left = nullptr);
  ResourceBuffer& ReadEmbeddedFileEx(EmbeddedFile& out, PayloadPlace* left = nullptr);
  ResourceBuffer& ReadUIntArray(std::vector<uint32_t>& out);
  // Narrow-string record; files only: with a block set (or nothing open) it assigns
  // the empty string and takes no bytes.
  ResourceBuffer& ReadNarrowString(std::string& out);
  // Exactly n bytes into dst, or StreamFormatError with nothing taken.
  ResourceBuffer& ReadRaw(void* dst, size_t n);

 private:
  bool HasSource() const { return memory_ != nullptr || file_ != nullptr; }
  void Require(uint64_t n);
  // Exactly n bytes into dst, or StreamFormatError.
  void Copy(void* dst, size_t n);
  // Counts n bytes taken and asks the interruption once another kPieceBytes
  // have been taken since it last was.
  void Taken(size_t n);
  // Copy and Taken, for a piece of at most kPieceBytes.
  void TakePiece(void* dst, size_t n);
  void AppendPiece(std::vector<uint8_t>& out, size_t n);
  // The length of a wide- or narrow-string record after its length byte.
  uint32_t ReadEscapedLength(uint8_t first);
  // The length of a wide-string record: its marker and length fields read.
  uint32_t ReadWideLength();
  // The wide-string record's text after its length, by the mode rule.
  ResourceBuffer& ReadWideText(uint32_t length, zor_string& out);
  // `count` characters, cut at the first NUL; what follows the NUL is read
  // and dropped.
  template <class Text>
  Text ReadText(uint32_t count);
  ResourceBuffer& ReadNamedPart(EmbeddedFile& out, PayloadPlace* left);
  // The place of the next `size` bytes, which are passed over.
  PayloadPlace PassOver(uint32_t size);

  std::FILE* file_ = nullptr;
  uint64_t fileSize_ = 0;
  uint64_t filePos_ = 0;
  bool failed_ = false;
  const uint8_t* memory_ = nullptr;
  size_t memorySize_ = 0;
  size_t cursor_ = 0;
  std::function<bool()> interruption_;
  size_t takenSinceAsked_ = 0;
};

}  // namespace zor
