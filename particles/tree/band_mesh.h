#pragma once
// Bands (the ribbons the straight-skeleton offsetter widens polylines into)
// written into a particle tree's render buffer as one triangle list with
// 32-bit indices, so that a node's bands together may pass what 16-bit
// indices address; the buffer draws them through the large-batch service.
#include <cstdint>
#include <vector>

#include "geom2d/offset_maker.h"

namespace zor {

class ZOR_StraightSkeletonOffset;
struct PtclSysRenderBuffer;

class BandWriter {
 public:
  // Empties the buffer's mesh (and quads).
  explicit BandWriter(PtclSysRenderBuffer& buffer);
  // Appends the band of a computed offsetter, styled per input point; false
  // when the band gave nothing.
  bool Append(ZOR_StraightSkeletonOffset& offsetter, const RibbonAttributes& style);

  uint32_t VertexCount() const;
  uint32_t TriangleCount() const;

 private:
  template <class T>
  class Scratch final : public LockableBuffer<T> {
   public:
    uint32_t Capacity() const override { return uint32_t(items.size()); }
    T* Lock() override { return items.empty() ? nullptr : items.data(); }
    void Unlock() override {}
    T* ReplaceLocked(uint32_t capacity, uint32_t keep) override {
      items.resize(capacity);
      return items.data();
    }
    std::vector<T> items = std::vector<T>(1);  // never empty: Lock answers a buffer
  };

  PtclSysRenderBuffer& buffer_;
  Scratch<RibbonVertex> vertices_;
  Scratch<uint16_t> indices_;
};

}  // namespace zor
