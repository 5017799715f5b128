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

// The memory one band is built in before it joins the buffer. Its owner
// keeps it across frames, so that building bands allocates only while they
// grow past what it holds.
class BandScratch {
 private:
  friend class BandWriter;
  template <class T>
  class Buffer final : public LockableBuffer<T> {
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

  Buffer<RibbonVertex> vertices_;
  Buffer<uint16_t> indices_;
};

class BandWriter {
 public:
  // Empties the buffer's mesh (and quads); builds each band in `scratch`.
  BandWriter(PtclSysRenderBuffer& buffer, BandScratch& scratch);
  // Appends the band of a computed offsetter, styled per input point; false
  // when the band gave nothing.
  bool Append(const ZOR_StraightSkeletonOffset& offsetter, const RibbonAttributes& style);

  uint32_t VertexCount() const;
  uint32_t TriangleCount() const;

 private:
  PtclSysRenderBuffer& buffer_;
  BandScratch& scratch_;
};

}  // namespace zor
