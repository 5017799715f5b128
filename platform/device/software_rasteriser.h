#pragma once
// Devices on a software rasteriser (no GPU) refuse render targets that are
// the back buffer scaled up by a whole factor (twice, three times...): a
// picture composed off screen then falls back to the back buffer's own size,
// as every pixel costs CPU time there. Targets of other sizes (canvases, blur
// targets) are made as on a GPU.
//
// Whether an OpenGL context draws on the CPU. Mesa's software rasterisers name
// themselves in GL_RENDERER ("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe",
// "Software Rasterizer" of swrast), and other drivers say "Software" in the
// renderer or the vendor. The user can override the guess with the variable
// ZOR_RASTERISER, read once when the first device is made: "gpu" or
// "software" (case ignored); any other value leaves the guess.
#include <cstdint>
#include <optional>

namespace zor::gfx {

inline constexpr char kRasteriserVariable[] = "ZOR_RASTERISER";

// The override a value of ZOR_RASTERISER asks for: true for software, false
// for a GPU, nothing for no value or one it does not know.
std::optional<bool> RasteriserOverride(const char* value);

// The override if there is one, otherwise the guess from the two strings
// (either may be null).
bool IsSoftwareRasteriser(const char* renderer, const char* vendor, std::optional<bool> override);

// Whether a software device refuses a render target of width x height: k
// times the back buffer's width and height for a whole k of 2 or more.
bool ScalesBackBufferUp(uint32_t width, uint32_t height, int backBufferWidth, int backBufferHeight);

}  // namespace zor::gfx
