/*
 * Copies each clear and draw into a log, so that a record stays readable after the caller's memory
 * and the device state have changed.
 */
#include "platform/device/recording/recording_device.h"

namespace zor::gfx {

void RecordingDevice::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color,
                            float z, uint32_t stencil) {
  if (IsLost()) return;
  RecordedClear c;
  if (rects) c.rects.assign(rects, rects + count);
  c.flags = flags;
  c.color = color;
  c.z = z;
  c.stencil = stencil;
  c.viewport = state_.viewport;
  c.changes_before = changes_.size();
  clears_.push_back(std::move(c));
}

void RecordingDevice::Draw(const DrawCall& call) {
  RecordedDraw d;
  d.state = state_;
  d.vertices.assign(call.vertices, call.vertices + call.vertex_bytes);
  if (call.indices)
    d.indices.assign(call.indices, call.indices + VertexCountOf(call.type, call.primitive_count));
  // The copied call still points at the caller's memory, so its pointers are redirected to the
  // record's own vectors. Moving the record keeps those pointers valid; a copy would still point
  // into the source's vectors.
  d.call = call;
  d.call.vertices = d.vertices.data();
  d.call.indices = call.indices ? d.indices.data() : nullptr;
  d.changes_before = changes_.size();
  draws_.push_back(std::move(d));
}

void RecordingDevice::ClearLog() {
  changes_.clear();
  draws_.clear();
  clears_.clear();
  presents_ = 0;
}

std::unique_ptr<Device> CreateRecordingDevice(int width, int height) {
  return std::make_unique<RecordingDevice>(width, height);
}

}  // namespace zor::gfx
