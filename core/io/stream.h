#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/zor_string.h"

namespace zor {

class EmbeddedFile;
struct PayloadPlace;

// The binary stream that every stored class reads and writes its fields through.
// Writes do nothing here; a writing stream (TQ_IOF_W) gives them meaning. Reads are
// given meaning by a reading stream (TQ_IOF_R); on any other stream they fail.
class TQ_IOF_Virtual {
 public:
  TQ_IOF_Virtual() = default;
  TQ_IOF_Virtual(const TQ_IOF_Virtual&) = delete;
  TQ_IOF_Virtual& operator=(const TQ_IOF_Virtual&) = delete;
  virtual ~TQ_IOF_Virtual() = default;

  virtual void WriteIdNamedData(const EmbeddedFile&) {}
  virtual void WriteNamedData(const EmbeddedFile&) {}
  virtual void WriteWideString(const zor_string&) {}
  virtual void WriteInt64(uint64_t) {}
  virtual void WriteFloat(float) {}
  virtual void WriteIntPair(int32_t, int32_t) {}
  virtual void WriteDWord(uint32_t) {}
  virtual void WriteShort(uint16_t) {}
  virtual void WriteUInt(uint32_t) {}
  virtual void WriteChar(uint8_t) {}
  virtual void WriteBool(bool) {}
  virtual void WriteInt(int32_t) {}
  virtual void WriteBytes(uint32_t, const void*) {}

  virtual void ReadIdNamedData(EmbeddedFile& out);
  virtual void ReadNamedData(EmbeddedFile& out);
  // The same, with the carried bytes passed over and their place noted in
  // `left` (ResourceBuffer::ReadEmbeddedFile).
  virtual void ReadIdNamedData(EmbeddedFile& out, PayloadPlace& left);
  virtual void ReadNamedData(EmbeddedFile& out, PayloadPlace& left);
  virtual void ReadNarrowString(std::string& out);
  virtual void ReadWideString(zor_string& out);
  // A wide string that names a class; one longer than any stored class name
  // is refused as soon as its length is read.
  virtual void ReadClassName(zor_string& out);
  virtual void ReadInt64(uint64_t& out);
  virtual void ReadFloat(float& out);
  virtual void ReadIntPair(int32_t& first, int32_t& second);
  virtual void ReadDWord(uint32_t& out);
  virtual void ReadShort(uint16_t& out);
  virtual void ReadUInt(uint32_t& out);
  virtual void ReadChar(uint8_t& out);
  virtual void ReadBool(bool& out);
  virtual void ReadInt(int32_t& out);
  virtual void ReadBytes(uint32_t size, void* dst);

  // Bytes a reading stream still holds; lets readers check counts and lengths
  // before they allocate or loop.
  virtual uint64_t BytesLeft() const { return 0; }
  // Asked by a reading stream between the pieces of its long reads
  // (TQ_IOF_Archive::SetInterruption).
  virtual void SetInterruption(std::function<bool()>) {}
};

// The stream over a byte source (ResourceBuffer), which it borrows.
template <class Source>
class TQ_IOF_R final : public TQ_IOF_Virtual {
 public:
  explicit TQ_IOF_R(Source* source) : source_(source) {}

  void ReadIdNamedData(EmbeddedFile& out) override { source_->ReadEmbeddedFileEx(out); }
  void ReadNamedData(EmbeddedFile& out) override { source_->ReadEmbeddedFile(out); }
  void ReadIdNamedData(EmbeddedFile& out, PayloadPlace& left) override { source_->ReadEmbeddedFileEx(out, &left); }
  void ReadNamedData(EmbeddedFile& out, PayloadPlace& left) override { source_->ReadEmbeddedFile(out, &left); }
  void ReadNarrowString(std::string& out) override { source_->ReadNarrowString(out); }
  void ReadWideString(zor_string& out) override { source_->ReadString(out); }
  void ReadClassName(zor_string& out) override { source_->ReadClassName(out); }
  void ReadInt64(uint64_t& out) override { source_->ReadRaw(&out, 8); }
  void ReadFloat(float& out) override { source_->ReadRaw(&out, 4); }
  void ReadIntPair(int32_t& first, int32_t& second) override {
    int32_t pair[2] = {first, second};
    source_->ReadRaw(pair, 8);
    first = pair[0];
    second = pair[1];
  }
  void ReadDWord(uint32_t& out) override { source_->ReadRaw(&out, 4); }
  void ReadShort(uint16_t& out) override { source_->ReadRaw(&out, 2); }
  void ReadUInt(uint32_t& out) override { source_->ReadRaw(&out, 4); }
  void ReadChar(uint8_t& out) override { source_->ReadRaw(&out, 1); }
  void ReadBool(bool& out) override {
    uint8_t b = out ? 1 : 0;
    source_->ReadRaw(&b, 1);
    out = b != 0;
  }
  void ReadInt(int32_t& out) override { source_->ReadRaw(&out, 4); }
  void ReadBytes(uint32_t size, void* dst) override { source_->ReadRaw(dst, size); }
  uint64_t BytesLeft() const override { return source_->BytesLeft(); }
  void SetInterruption(std::function<bool()> asked) override { source_->SetInterruption(std::move(asked)); }

 private:
  Source* source_;
};

// A stream that writes the stored encodings into a growing byte array.
class TQ_IOF_W final : public TQ_IOF_Virtual {
 public:
  const std::string& Bytes() const { return bytes_; }
  std::string TakeBytes() { return std::move(bytes_); }

  void WriteIdNamedData(const EmbeddedFile& file) override;
  void WriteNamedData(const EmbeddedFile& file) override;
  void WriteWideString(const zor_string& text) override;
  void WriteInt64(uint64_t v) override { Put(&v, 8); }
  void WriteFloat(float v) override { Put(&v, 4); }
  void WriteIntPair(int32_t a, int32_t b) override {
    Put(&a, 4);
    Put(&b, 4);
  }
  void WriteDWord(uint32_t v) override { Put(&v, 4); }
  void WriteShort(uint16_t v) override { Put(&v, 2); }
  void WriteUInt(uint32_t v) override { Put(&v, 4); }
  void WriteChar(uint8_t v) override { Put(&v, 1); }
  void WriteBool(bool v) override { WriteChar(v ? 1 : 0); }
  void WriteInt(int32_t v) override { Put(&v, 4); }
  void WriteBytes(uint32_t size, const void* src) override { Put(src, size); }

 private:
  void Put(const void* src, size_t n) { bytes_.append(static_cast<const char*>(src), n); }
  std::string bytes_;
};

// The header of a wide-string record of `length` code units (FF FE FF, then the
// escaped length), appended to out.
void AppendWideStringHeader(std::string& out, uint32_t length);

}  // namespace zor
