// The one translation unit that compiles stb_image, limited to the picture
// formats the player reads and to the largest side it accepts.
#include "platform/media/picture_limits.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS zor::kMaxPictureSide
// Decoded pictures are handed to PixelBytes::Adopt, which frees with free().
// Past each block taken, the heap is filled ahead of the threads decoding
// beside this one (large_blocks.h).
#include <cstdlib>

#include "platform/framework/large_blocks.h"

namespace {
void* FilledPast(void* block, size_t size) {
  zor::FaultInHeapPast(block, size);
  return block;
}
}  // namespace
#define STBI_MALLOC(size) FilledPast(std::malloc(size), size)
#define STBI_REALLOC(p, size) FilledPast(std::realloc(p, size), size)
#define STBI_FREE(p) std::free(p)

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wall"
#pragma clang diagnostic ignored "-Wextra"
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#endif
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#else
#pragma GCC diagnostic pop
#endif
