#pragma once
// The buffers a ribbon mesh is written into. The device's vertex and index
// buffers implement this; geometry code only sees locked arrays.
#include <cstdint>

namespace zor {

// 32 bytes, position | diffuse | two texture sets (FVF 0x242).
struct RibbonVertex {
  float x = 0, y = 0, z = 0;
  uint32_t colour = 0;  // ARGB
  float tu0 = 0, tv0 = 0, tu1 = 0, tv1 = 0;
};
static_assert(sizeof(RibbonVertex) == 32);

// A growable buffer of T that is written while locked.
template <class T>
class LockableBuffer {
 public:
  virtual ~LockableBuffer() = default;
  // Elements the current buffer holds; 0 when there is none.
  virtual uint32_t Capacity() const = 0;
  // The current contents, or null when there is no buffer or it cannot lock.
  virtual T* Lock() = 0;
  virtual void Unlock() = 0;
  // Called while locked: replaces the buffer by a new one of `capacity`
  // elements holding the first `keep` elements of the old one, and returns
  // it locked (the old one is released). On failure returns null and the
  // old buffer stays as it was, still locked.
  virtual T* ReplaceLocked(uint32_t capacity, uint32_t keep) = 0;
};

using RibbonVertexBuffer = LockableBuffer<RibbonVertex>;
using RibbonIndexBuffer = LockableBuffer<uint16_t>;

// 16-bit indices address at most this many vertices in one buffer.
inline constexpr uint32_t kMaxRibbonVertices = 65536;

}  // namespace zor
