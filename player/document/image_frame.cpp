/*
 * Reads and writes frame lists, either bare within a larger stream or as a self-contained
 * container: marker, kind string, then the same frame list. Bare reads throw on bad data, while
 * the container parser turns format errors into false.
 */
#include "player/document/image_frame.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/io/archive.h"
#include "core/io/resource_buffer.h"

namespace zor {

namespace {
constexpr uint8_t kMarker[5] = {':', 'Z', 'O', 'R', ':'};
constexpr char16_t kContainerKind[] = u"IMG";
}  // namespace

void ReadImageFrames(TQ_IOF_Archive& archive, ImageFrameList& frames) {
  frames.clear();
  const uint32_t count = archive.ReadCount(kMinFrameBytes);
  for (uint32_t i = 0; i < count; ++i) {
    ImageFrame& frame = frames.emplace_back();
    uint32_t marker = 0, size = 0;
    // Read only to move past it; its value is not checked. WriteImageFrames puts 1 here.
    archive.Read(marker);
    archive.Read(size);
    // Checked before allocating, so a corrupt size cannot demand a huge buffer. Frames read so far
    // stay in the list when this throws.
    if (size > archive.Stream().BytesLeft()) throw StreamFormatError("frame larger than its stream");
    frame.data.Allocate(size);
    archive.Stream().ReadBytes(size, frame.data.Data());
    archive.Read(frame.delay);
  }
}

void WriteImageFrames(TQ_IOF_Archive& archive, const ImageFrameList& frames) {
  archive.Write(uint32_t(frames.size()));
  for (const ImageFrame& frame : frames) {
    archive.Write(uint32_t(1));
    archive.Write(frame.data.Size());
    archive.Stream().WriteBytes(frame.data.Size(), frame.data.Data());
    archive.Write(frame.delay);
  }
}

bool StartsWithContainerMarker(std::span<const uint8_t> bytes) {
  return bytes.size() >= sizeof kMarker && std::memcmp(bytes.data(), kMarker, sizeof kMarker) == 0;
}

bool ParseImageContainer(std::span<const uint8_t> bytes, ImageFrameList& frames) {
  if (!StartsWithContainerMarker(bytes)) return false;
  ResourceBuffer source;
  source.SetMemory(bytes.data(), bytes.size());
  TQ_IOF_Archive archive(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
  try {
    uint8_t skipped[sizeof kMarker];
    archive.Stream().ReadBytes(sizeof skipped, skipped);
    zor_string kind;
    archive.Read(kind);
    if (kind != kContainerKind) return false;
    // Frames are collected here and moved out only when complete, so a failed parse leaves the
    // caller's list as it was.
    ImageFrameList read;
    ReadImageFrames(archive, read);
    frames = std::move(read);
    return true;
  } catch (const StreamFormatError&) {
    return false;
  }
}

std::vector<uint8_t> WriteImageContainer(const ImageFrameList& frames) {
  auto stream = std::make_unique<TQ_IOF_W>();
  // The archive takes ownership of the stream, so this pointer is valid only while the archive
  // lives; the bytes are copied out before it goes.
  TQ_IOF_W* bytes = stream.get();
  TQ_IOF_Archive archive(std::move(stream));
  archive.Stream().WriteBytes(sizeof kMarker, kMarker);
  archive.Write(zor_string(kContainerKind));
  WriteImageFrames(archive, frames);
  const std::string& out = bytes->Bytes();
  return std::vector<uint8_t>(out.begin(), out.end());
}

}  // namespace zor
