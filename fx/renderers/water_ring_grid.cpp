/*
 * Simulates a water surface on a grid and turns it into vertices that show a picture refracted
 * through it. Size picks the grid dimensions, clears the cells, makes the buffers and strikes a
 * first drop; after that each Step runs four sub-steps over the cells and rewrites the vertex
 * buffer, while the indices stay as written. Heights and velocities carry over from one step to
 * the next, and drops act only by changing velocities. Size has to run before Step, which
 * otherwise has no vertex buffer to fill.
 */
#include "fx/renderers/water_ring_grid.h"

#include <algorithm>
#include <cmath>

#include "core/math/vector.h"
#include "core/random.h"
#include "platform/device/device.h"
#include "player/device/device_record.h"

namespace zor {
namespace {

constexpr uint32_t kMinSide = 4, kMaxSide = 16384;

// A count computed wide (a float of any size, NaN included) as an even value in [4, 16384].
uint32_t EvenSide(double v) {
  const double clamped = std::isnan(v) ? double(kMinSide) : std::clamp(std::trunc(v), double(kMinSide), double(kMaxSide));
  // Clearing the lowest bit cannot leave the range, since both limits are even: 129.9 becomes 129,
  // then 128.
  return uint32_t(clamped) & ~1u;
}

// The table index of a cosine: round(255 c) held to 0..255, NaN at 0.
uint32_t RefractionIndex(float c) {
  const float scaled = 255.0f * c;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return uint32_t(std::nearbyint(scaled));
}

}  // namespace

const RefractionEntry* FillRefractionTable() {
  static RefractionEntry table[256];
  for (uint32_t i = 0; i < 256; ++i) {
    // The cosine stops at 255/256; at 1 the sine would be 0 and the quotients below would be
    // undefined.
    const float c = float(i) * 0.00390625f;
    const float s = std::sin(std::acos(c));
    const float st = s / 1.333f;
    const float ct = std::cos(std::asin(st));
    table[i].k = ct * (s / st) - c;
    table[i].m = -(st / s);
    const uint32_t fall = 255 - i;
    // The alpha falls with the cube of the distance from 255: entry 0 gets 253, entry 128 gets 31
    // and entry 255 gets 0.
    table[i].colour = ((fall * fall * fall) >> 16) << 24;
  }
  return table;
}

RippleSize RippleGridSize(float ratio, uint32_t gridDensity, uint32_t gridStretch) {
  if (!(ratio > 0.0f) || !std::isfinite(ratio)) ratio = 1.0f;
  const float extentX = 30.0f / ratio;
  const float b = (1.0f + float(gridDensity) * 0.01f) * 128.0f;
  // The rows scale the whole columns, before those are made even.
  const float rows = (30.0f / extentX) * std::trunc(b) * (1.0f + float(gridStretch) * 0.01f);
  // A ratio of 0.75 with density and stretch at 0 gives an extent of 40, 128 columns and 30 / 40 *
  // 128 = 96 rows, so the cells come out nearly square.
  RippleSize size{EvenSide(b), EvenSide(rows)};
  // The cap keeps every vertex within reach of a 16-bit index. Rows are at most 16384, so the
  // columns never drop below 4.
  if (uint64_t(size.columns) * size.rows > WaterRippleGrid::kMaxVertices)
    size.columns = (WaterRippleGrid::kMaxVertices / size.rows) & ~1u;
  return size;
}

void WriteSpiralStrip(std::span<uint16_t> out, uint32_t columns, uint32_t rows) {
  const int64_t w = columns, n = int64_t(columns) * rows, total = std::min<int64_t>(2 * n, int64_t(out.size()));
  int64_t written = 0;
  auto put = [&](int64_t index) {
    if (written >= total) return;
    const uint16_t i = uint16_t(uint64_t(index) & 0xFFFF);
    out[size_t(written++)] = i < n ? i : 0;
  };
  // Each ring is walked along its top, right, bottom and left, pairing the outer vertices with
  // their neighbours one line further in. A ring of w by h gives 2w + 2h - 4 pairs: on a 4 by 4
  // grid the outer ring gives 12 and the inner 2 by 2 gives 4, together 16 pairs or the 32 indices
  // of 2n.
  int64_t ringW = columns, ringH = rows, rr = 0, cc = 0;
  while (written < total) {
    const int64_t before = written;
    if (ringW > 0) {
      for (int64_t i = 0; i < ringW; ++i, ++cc) put(rr * w + cc), put((rr + 1) * w + cc);
      rr += 1, cc -= 1;
    }
    if (ringH > 1) {
      for (int64_t i = 0; i < ringH - 1; ++i, ++rr) put(rr * w + cc), put(rr * w + cc - 1);
      rr -= 1, cc -= 1;
    }
    if (ringW > 1) {
      for (int64_t i = 0; i < ringW - 1; ++i, --cc) put(rr * w + cc), put((rr - 1) * w + cc);
      rr -= 1, cc += 1;
    }
    if (ringH > 2) {
      for (int64_t i = 0; i < ringH - 2; ++i, --rr) put(rr * w + cc), put(rr * w + cc + 1);
      rr += 1, cc += 1;
    }
    ringW -= 2, ringH -= 2;
    if (written == before) break;  // nothing left to spiral over
  }
  while (written < total) out[size_t(written++)] = 0;
}

void WaterRippleGrid::Size(float ratio, uint32_t gridDensity, uint32_t gridStretch) {
  if (!(ratio > 0.0f) || !std::isfinite(ratio)) ratio = 1.0f;
  extentX = 30.0f / ratio;
  const RippleSize size = RippleGridSize(ratio, gridDensity, gridStretch);
  columns = size.columns;
  rows = size.rows;
  const uint32_t n = columns * rows;
  cellCount = vertexCount = n;
  indexCount = 2 * n;
  invExtentX = 1.0f / extentX;
  extentZ = 30.0f;
  invExtentZ = 1.0f / 30.0f;
  cells.assign(n, RippleCell{});
  // CreateIndexBuffer only makes what is missing, so the old buffers have to go first or they
  // would keep the former size.
  ReleaseBuffers();
  CreateIndexBuffer();
  Drop();
}

bool WaterRippleGrid::CreateIndexBuffer() {
  gfx::Device* d = CurrentDevice();
  if (!d) return false;
  if (!indexBuffer) {
    auto buffer = d->CreateIndexBuffer(indexCount * 2, 0, gfx::D3DFMT_INDEX16, gfx::D3DPOOL_DEFAULT);
    void* data = nullptr;
    if (!buffer || !buffer->Lock(0, 0, &data, 0)) return false;
    WriteSpiralStrip({static_cast<uint16_t*>(data), indexCount}, columns, rows);
    buffer->Unlock();
    indexBuffer = std::move(buffer);
  }
  if (!vertexBuffer) {
    vertexBuffer = d->CreateVertexBuffer(vertexCount * uint32_t(sizeof(WaterVertex)), gfx::D3DUSAGE_DYNAMIC,
                                         WaterVertex::kFvf, gfx::D3DPOOL_DEFAULT);
    if (!vertexBuffer) return false;
  }
  return true;
}

void WaterRippleGrid::ReleaseBuffers() {
  indexBuffer.reset();
  vertexBuffer.reset();
}

void WaterRippleGrid::Drop() {
  // A grid without an inner cell has nowhere to strike.
  if (columns < 3 || rows < 3 || cells.size() < size_t(columns) * rows) return;
  const uint32_t c = uint32_t(Rand()) % (columns - 2) + 1;
  const uint32_t r = uint32_t(Rand()) % (rows - 2) + 1;
  const float s = dropImpulse;
  // The struck cell is never on the edge, so its eight neighbours exist. The nine shares add up to
  // the whole impulse: 1/4 + 4 * 1/8 + 4 * 1/16 = 1.
  At(c, r).velocity -= s / 4;
  for (auto [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) At(c + dc, r + dr).velocity -= s / 8;
  for (auto [dc, dr] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) At(c + dc, r + dr).velocity -= s / 16;
}

void WaterRippleGrid::SubStep() {
  if (cells.size() < size_t(columns) * rows || vertexCount == 0) return;
  meanHeight = 0;
  const size_t w = columns;
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; ++c) {
      RippleCell& cell = cells[r * w + c];
      // In place, as the walk goes: row 1 reads row 0 already flattened in this
      // pass, while the row before the last reads the last row as the previous
      // sub-step left it (at minus that sub-step's mean height).
      if (r == 0 || c == 0 || r == rows - 1 || c == columns - 1) {
        cell = {};
      } else {
        const RippleCell* up = &cell - w;
        const RippleCell* down = &cell + w;
        const float diagonal = up[-1].height + up[1].height + down[-1].height + down[1].height;
        const float side = up[0].height + (&cell)[-1].height + (&cell)[1].height + down[0].height;
        const float average = diagonal * 0.083333336f + side * 0.16666667f;
        // The neighbours' weights add up to 1 (4/12 + 4/6), so a level surface gets no push;
        // elsewhere a quarter of the gap to their average is added to the damped velocity.
        cell.velocity = (average - cell.height) * 0.25f + damping * cell.velocity;
      }
      meanHeight += cell.height + cell.velocity;
    }
  }
  meanHeight /= float(vertexCount);
  // Inner heights change only after the whole walk, because the loop above still reads them as
  // neighbours. Taking off the mean keeps the water level: with a gain of 1 the new heights add up
  // to zero, apart from rounding.
  for (RippleCell& cell : cells) cell.height = cell.velocity * gain - meanHeight + cell.height;
}

void WaterRippleGrid::BuildVertices(WaterVertex* out, const Vec3& eye) const {
  const RefractionEntry* table = refractionTable ? refractionTable : FillRefractionTable();
  const float dx = extentX / float(columns - 1), dz = extentZ / float(rows - 1);
  const float shrink = 1.0f - refraction * 0.05f;
  auto height = [&](uint32_t c, uint32_t r) { return cells[size_t(r) * columns + c].height; };
  float z = -extentZ / 2;
  for (uint32_t r = 0; r < rows; ++r, z += dz) {
    const uint32_t before = r == 0 ? rows - 1 : r - 1, after = r + 1 == rows ? 0 : r + 1;
    float x = -extentX / 2;
    for (uint32_t c = 0; c < columns; ++c, x += dx) {
      const uint32_t left = c == 0 ? columns - 1 : c - 1, right = c + 1 == columns ? 0 : c + 1;
      const float h = height(c, r);
      const float nx = (height(left, before) + height(left, r) + height(left, after)) -
                       (height(right, before) + height(right, r) + height(right, after));
      const float nz = (height(left, before) + height(c, before) + height(right, before)) -
                       (height(left, after) + height(c, after) + height(right, after));
      const Vec3 n = Vec3Normalize({nx, 1.0f, nz});
      const Vec3 v = Vec3Normalize(Vec3{eye.x - x, eye.y - h, eye.z - z});
      const RefractionEntry& entry = table[RefractionIndex(Vec3Dot(n, v))];
      const Vec3 ray{entry.m * (entry.k * n.x + v.x), entry.m * (entry.k * n.y + v.y), entry.m * (entry.k * n.z + v.z)};
      const Vec3 p{x, h - 20.0f, z};
      const float b = 2.0f * Vec3Dot(ray, p);
      // Sets up the distance along the ray to a sphere of radius 35 centred 20 above the plane. At
      // the middle of a flat surface seen from straight above, b = 40 and cc = -825, so the root
      // is (70 - 40) / 2 = 15; the refraction then scales it before it shifts the texture.
      const float cc = Vec3Dot(p, p) - 1225.0f;
      // The ends of a very wide plane lie outside the bowl: no root there.
      const float s = (std::sqrt(std::max(b * b - 4.0f * cc, 0.0f)) - b) * 0.5f * refraction;
      *out++ = {x, h, z, n.x, n.y, n.z, entry.colour,
                shrink * ((x + s * ray.x) * invExtentX) + 0.5f, shrink * ((z + s * ray.z) * invExtentZ) + 0.5f};
    }
  }
}

bool WaterRippleGrid::Step(const Vec3& eye) {
  for (int i = 0; i < 4; ++i) SubStep();
  void* data = nullptr;
  if (!vertexBuffer || vertexCount == 0 || cells.size() < vertexCount) return false;
  // The length check keeps BuildVertices from writing past a buffer smaller than the field. The
  // sub-steps have already run, so the surface moves on even when nothing can be written.
  if (vertexBuffer->Length() < vertexCount * sizeof(WaterVertex) || !vertexBuffer->Lock(0, 0, &data, 0)) return false;
  BuildVertices(static_cast<WaterVertex*>(data), eye);
  vertexBuffer->Unlock();
  return true;
}

}  // namespace zor
