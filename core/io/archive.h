#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/guid.h"
#include "core/io/registry.h"
#include "core/io/stored_item.h"
#include "core/io/stream.h"
#include "core/io/stream_error.h"
#include "core/math/types.h"
#include "core/safe_ptr.h"
#include "core/zor_string.h"

namespace zor {

// The object stream: typed field reads and writes over a stream it owns, objects by
// class name through the registries, lists, GUID texts and number vectors.
//
// Reading is strict: a class name no registry holds, a count larger than the bytes
// left could hold, a stream that ends early, or nesting deeper than kMaxDepth throws
// StreamFormatError; the loader refuses the project.
class TQ_IOF_Archive {
 public:
  // Smallest stored object: an empty class name (4 bytes) and a version (4 bytes).
  static constexpr uint32_t kMinObjectBytes = 8;
  static constexpr int kMaxDepth = 256;

  explicit TQ_IOF_Archive(std::unique_ptr<TQ_IOF_Virtual> stream) : stream_(std::move(stream)) {}
  TQ_IOF_Archive(const TQ_IOF_Archive&) = delete;
  TQ_IOF_Archive& operator=(const TQ_IOF_Archive&) = delete;
  virtual ~TQ_IOF_Archive() = default;

  TQ_IOF_Virtual& Stream() { return *stream_; }

  // Asked before every object is read, by readers at their own long steps
  // (CheckInterruption), and by the stream between the pieces of its long
  // reads: once it answers true the read throws LoadInterrupted, so a long
  // load ends soon after the user asked the player to quit. Null (the
  // default) asks nothing.
  void SetInterruption(std::function<bool()> asked) {
    stream_->SetInterruption(asked);
    interruption_ = std::move(asked);
  }
  void CheckInterruption() const {
    if (interruption_ && interruption_()) throw LoadInterrupted();
  }

  // Bare values, as the stored classes hold them.
  void Read(int32_t& v) { stream_->ReadInt(v); }
  void Read(uint32_t& v) { stream_->ReadDWord(v); }
  void Read(float& v) { stream_->ReadFloat(v); }
  void Read(bool& v) { stream_->ReadBool(v); }
  void Read(uint8_t& v) { stream_->ReadChar(v); }
  void Read(uint16_t& v) { stream_->ReadShort(v); }
  void Read(uint64_t& v) { stream_->ReadInt64(v); }
  void Read(zor_string& v) { stream_->ReadWideString(v); }
  void Read(Guid& v) { ReadGuid(v); }
  void Read(std::vector<uint32_t>& v) { ReadDWordVector(v); }
  void Read(Vec3& v) {
    Vec3 read = v;  // all three or none
    Read(read.x);
    Read(read.y);
    Read(read.z);
    v = read;
  }
  void Write(int32_t v) { stream_->WriteInt(v); }
  void Write(uint32_t v) { stream_->WriteDWord(v); }
  void Write(float v) { stream_->WriteFloat(v); }
  void Write(bool v) { stream_->WriteBool(v); }
  void Write(uint8_t v) { stream_->WriteChar(v); }
  void Write(uint16_t v) { stream_->WriteShort(v); }
  void Write(uint64_t v) { stream_->WriteInt64(v); }
  void Write(const zor_string& v) { stream_->WriteWideString(v); }
  void Write(const Guid& v) { WriteGuid(v); }
  void Write(const std::vector<uint32_t>& v) { WriteDWordVector(v); }
  void Write(const Vec3& v) {
    Write(v.x);
    Write(v.y);
    Write(v.z);
  }

  // A u32 count of elements of at least `minElementBytes` stored bytes each, refused
  // when the bytes left cannot hold that many.
  uint32_t ReadCount(uint32_t minElementBytes);

  // The header of a base level: the class name is read and dropped, the version returned.
  uint32_t ReadLevelHeader();
  void WriteLevelHeader(std::u16string_view className, uint32_t version);

  // One object by class name through Base's registry.
  template <class Base>
  std::unique_ptr<Base> ReadObject() {
    zor_string name;
    uint32_t version = 0;
    DepthGuard guard(depth_);
    CheckInterruption();
    stream_->ReadClassName(name);
    stream_->ReadDWord(version);
    const auto* reader = IOF_Virtual_ReaderII<Base>::Find(name);
    if (!reader) throw StreamFormatError("unknown class name \"" + ToUtf8(name) + "\"");
    return reader->Read(*this, version);
  }

  // One object through the ZOR_IOF_Item registry, kept only when it is a Want: a known
  // object of another kind is freed and null returned.
  template <class Want>
  std::unique_ptr<Want> ReadItemAs() {
    std::unique_ptr<ZOR_IOF_Item> item = ReadObject<ZOR_IOF_Item>();
    if (auto* wanted = dynamic_cast<Want*>(item.get())) {
      item.release();
      return std::unique_ptr<Want>(wanted);
    }
    return nullptr;
  }

  // u32 count, then that many objects, each appended in its own new holder. The
  // array is not emptied first.
  template <class Base>
  void ReadObjectVector(SafePtrVector<Base>& out) {
    const uint32_t count = ReadCount(kMinObjectBytes);
    for (uint32_t i = 0; i < count; ++i) out.emplace_back(ReadObject<Base>());
  }
  template <class Base>
  void ReadObjectList(std::vector<std::unique_ptr<Base>>& out) {
    const uint32_t count = ReadCount(kMinObjectBytes);
    for (uint32_t i = 0; i < count; ++i) out.push_back(ReadObject<Base>());
  }

  void WriteObject(const TQ_IOF_Item& item) { item.Save(*this); }
  // Writes the held objects; holders without an object are left out of the count.
  template <class Base>
  void WriteObjectVector(const SafePtrVector<Base>& items) {
    uint32_t count = 0;
    for (const auto& p : items) count += p ? 1 : 0;
    Write(count);
    for (const auto& p : items)
      if (p) WriteObject(*p);
  }

  // The 38-character braced upper-case text. A text that is not a GUID reads as the
  // all-zero GUID.
  void ReadGuid(Guid& out);
  void WriteGuid(const Guid& g);

  // u32 count, then the values; the array is emptied first.
  void ReadFloatVector(std::vector<float>& out);
  void ReadDWordVector(std::vector<uint32_t>& out);
  void WriteFloatVector(const std::vector<float>& values);
  void WriteDWordVector(const std::vector<uint32_t>& values);

  // u32 count, then x, y, z floats per point. P is a point class with a default
  // constructor, Load(archive) reading its three floats and Save(archive) writing them.
  template <class P>
  void ReadPointArray(SafePtrVector<P>& out) {
    const uint32_t count = ReadCount(12);
    out.clear();
    for (uint32_t i = 0; i < count; ++i) {
      auto point = std::make_unique<P>();
      point->Load(*this);
      out.emplace_back(std::move(point));
    }
  }
  template <class P>
  void WritePointArray(const SafePtrVector<P>& points) {
    Write(static_cast<uint32_t>(points.size()));
    for (const auto& p : points) p->Save(*this);
  }

 private:
  class DepthGuard {
   public:
    explicit DepthGuard(int& depth) : depth_(depth) {
      if (++depth_ > kMaxDepth) {
        --depth_;
        throw StreamFormatError("objects nest too deeply");
      }
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

   private:
    int& depth_;
  };

  template <class T>
  void ReadVector(std::vector<T>& out);
  template <class T>
  void WriteVector(const std::vector<T>& values);

  std::unique_ptr<TQ_IOF_Virtual> stream_;
  int depth_ = 0;
  std::function<bool()> interruption_;
};

}  // namespace zor
