#pragma once
// The quad a picture node writes for one particle, shared by the walk that
// writes the node's sprites and the step that writes them ahead.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include <xmmintrin.h>

#include "core/math/types.h"
#include "particles/tree/matrix_product.h"
#include "particles/tree/parent_run.h"
#include "particles/tree/particle.h"
#include "player/render/vertex_layouts.h"

namespace zor {

// What a picture node's quads take from the node in one frame, worked out
// once before its particles: the anchor and the axes as rows, the sprite's
// width, the cell's texture scale, the node's alpha and colour channels and
// its mirroring.
struct SpriteLook {
  detail::MatrixRow anchor, axisX, axisY;
  float sprite = 0, cu = 0, cv = 0;
  float nodeAlpha = 0, red = 0, green = 0, blue = 0;
  int32_t mirrorU = 0, mirrorV = 0;

  // Member by member: the padding after the last one holds anything.
  bool SameBits(const SpriteLook& other) const {
    constexpr size_t kRows = offsetof(SpriteLook, sprite);
    constexpr size_t kWords = offsetof(SpriteLook, mirrorV) + sizeof(mirrorV) - kRows;
    return std::memcmp(this, &other, kRows) == 0 && std::memcmp(&sprite, &other.sprite, kWords) == 0;
  }
};

namespace detail {

// A channel value as a byte: 0 below 0 (and for NaN), 255 from 255 on,
// otherwise truncated.
inline uint32_t ChannelByte(float x) { return !(x > 0) ? 0 : x >= 255 ? 255 : uint32_t(x); }

// c - hx + hy, c - hx - hy, c + hx + hy, c + hx - hy: of points, or of rows
// in vector registers.
template <class V>
std::array<V, 4> QuadCorners(const V& c, const V& hx, const V& hy) {
  return {c - hx + hy, c - hx - hy, c + hx + hy, c + hx - hy};
}

inline MatrixRow RowOf(const Vec3& v) { return MatrixRow{v.x, v.y, v.z, 0}; }

// Half a vertex. Streamed, it goes to memory without the line being read
// first: the vertices are only ever written here. Only a run of vertices far
// larger than the cache is streamed, which would not stay there for the draw
// anyway.
[[gnu::always_inline]] inline void StoreHalf(float* at, MatrixRow half, bool stream) {
  if (stream)
    _mm_stream_ps(at, std::bit_cast<__m128>(half));
  else
    std::memcpy(at, &half, sizeof half);
}

// The corner's point with the colour in its last lane, then both texture
// coordinates, each half of the vertex stored whole.
[[gnu::always_inline]] inline void WriteVertex(DoubleTexturedVertexFvf& vertex, MatrixRow at, uint32_t argb,
                                               MatrixRow uv, bool stream) {
  const RowMask point = (std::bit_cast<RowMask>(at) & kXyzLanes) | RowMask{0, 0, 0, int(argb)};
  static_assert(sizeof(vertex) == 2 * sizeof(point));
  StoreHalf(&vertex.x, std::bit_cast<MatrixRow>(point), stream);
  StoreHalf(&vertex.tu0, uv, stream);
}

}  // namespace detail

// Whether a run of `quads` quads at v is streamed to memory: a run far
// larger than the cache, at an address the stores can take.
inline bool StreamsQuads(const DoubleTexturedVertexFvf* v, size_t quads) {
  constexpr size_t kStreamedBytes = size_t(1) << 20;
  return quads * 4 * sizeof(*v) >= kStreamedBytes && reinterpret_cast<uintptr_t>(v) % alignof(__m128) == 0;
}

// p's quad at v, with the parent's world matrix and alpha of `run`, which
// has taken p; the second texture coordinates are the first.
[[gnu::always_inline]] inline void WriteSpriteQuad(const SpriteLook& look, const PtclSysParticle& p,
                                                   const ParentRun& run, DoubleTexturedVertexFvf* v, bool stream) {
  using detail::MatrixRow;
  const Matrix world = run.World(p);
  const MatrixRow c = TransformCoordRow(look.anchor, world);
  const MatrixRow hx = TransformNormalRow(look.axisX * (look.sprite * p.sizeFactors.x / 2), world);
  const MatrixRow hy = TransformNormalRow(look.axisY * (look.sprite * p.sizeFactors.y / 2), world);
  const std::array<MatrixRow, 4> at = detail::QuadCorners(c, hx, hy);
  const float alpha = run.Alpha(p);
  using detail::ChannelByte;
  const uint32_t argb = ChannelByte(alpha * look.nodeAlpha) << 24 | ChannelByte(look.red * p.colour.x) << 16 |
                        ChannelByte(look.green * p.colour.y) << 8 | ChannelByte(look.blue * p.colour.z);
  float u0 = (p.atlasCell[0] + p.texRect[0]) * look.cu, u1 = (p.atlasCell[0] + p.texRect[1]) * look.cu;
  float v0 = (p.atlasCell[2] + p.texRect[2]) * look.cv, v1 = (p.atlasCell[2] + p.texRect[3]) * look.cv;
  if (look.mirrorU != 0) std::swap(u0, u1);
  if (look.mirrorV != 0) std::swap(v0, v1);
  const MatrixRow uv[4] = {{u0, v1, u0, v1}, {u0, v0, u0, v0}, {u1, v1, u1, v1}, {u1, v0, u1, v0}};
  for (int k = 0; k < 4; ++k) detail::WriteVertex(v[k], at[k], argb, uv[k], stream);
}

}  // namespace zor
