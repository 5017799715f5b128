#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/io/embedded_file.h"
#include "core/zor_string.h"

namespace zor {

class TQ_IOF_Archive;

// One stored animation frame: a picture file's bytes (shared by copies), the
// seconds it stays, and the picture's file name (may be empty).
struct ImageFrame {
  ByteBuffer data;
  float delay = 0;
  zor_string name;
};
using ImageFrameList = std::vector<ImageFrame>;

// Smallest stored frame: marker, size and delay.
inline constexpr uint32_t kMinFrameBytes = 12;

// u32 count, then per frame a u32 marker (1, ignored when read), u32 size, the
// bytes and an f32 delay. Reading empties `frames` first; counts and sizes that
// run past the stream's end refuse it.
void ReadImageFrames(TQ_IOF_Archive& archive, ImageFrameList& frames);
void WriteImageFrames(TQ_IOF_Archive& archive, const ImageFrameList& frames);

// The multi-frame picture container: the bytes ":ZOR:", the wide string "IMG"
// exactly, then a frame array. False (with `frames` untouched) for any other block,
// including one whose counts or sizes run past its end.
bool ParseImageContainer(std::span<const uint8_t> bytes, ImageFrameList& frames);
// The container around `frames`, as the editor writes it.
std::vector<uint8_t> WriteImageContainer(const ImageFrameList& frames);
bool StartsWithContainerMarker(std::span<const uint8_t> bytes);

}  // namespace zor
