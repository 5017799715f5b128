/*
 * Makes vertex and 16-bit index buffers on the current device, and remembers the pointer of an
 * open lock so that Release can close the lock before it drops the buffer.
 */
#include "player/render/quad_vb.h"

#include "platform/device/device.h"
#include "player/device/device_record.h"

namespace zor {

bool QuadVB::Create(uint32_t n, uint32_t stride, uint32_t fvf, uint32_t usage) {
  Release();
  // The count is stored even when no buffer results, so success shows in the return value or in
  // `buffer`, not here.
  vertexCount = int32_t(n);
  gfx::Device* device = CurrentDeviceRecord().device;
  if (device && n > 0) buffer = device->CreateVertexBuffer(n * stride, usage, fvf, gfx::D3DPOOL_MANAGED);
  return buffer != nullptr;
}

void QuadVB::Release() {
  Unlock();
  buffer.reset();
}

void* QuadVB::LockBytes() {
  if (!buffer) return nullptr;
  void* data = nullptr;
  if (!buffer->Lock(0, 0, &data, 0)) return nullptr;
  lock = data;
  return data;
}

void QuadVB::Unlock() {
  if (lock && buffer) buffer->Unlock();
  lock = nullptr;
}

std::shared_ptr<gfx::IndexBuffer> CreateIndexBuffer16(uint32_t n) {
  gfx::Device* device = CurrentDeviceRecord().device;
  if (!device || n == 0) return nullptr;
  return device->CreateIndexBuffer(n * 2, gfx::D3DUSAGE_WRITEONLY, gfx::D3DFMT_INDEX16, gfx::D3DPOOL_MANAGED);
}

}  // namespace zor
