#pragma once
// A device that draws nothing: it keeps every state change, clear and draw,
// with the state and the vertex and index bytes each draw used.
#include <cstdint>
#include <vector>

#include "platform/device/device.h"

namespace zor::gfx {

struct RecordedDraw {
  DrawCall call;  // pointers inside refer to `vertices` and `indices` below
  DeviceState state;
  std::vector<uint8_t> vertices;
  std::vector<uint16_t> indices;
  size_t changes_before = 0;  // how many state changes preceded this draw
};

struct RecordedClear {
  std::vector<D3DRECT> rects;
  uint32_t flags = 0, color = 0, stencil = 0;
  float z = 0;
  D3DVIEWPORT9 viewport;
  size_t changes_before = 0;  // how many state changes preceded this clear
};

class RecordingDevice : public Device {
 public:
  RecordingDevice(int width, int height) : Device(width, height) {}

  void Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z,
             uint32_t stencil) override;
  void Present() override { ++presents_; }

  const std::vector<StateChange>& Changes() const { return changes_; }
  const std::vector<RecordedDraw>& Draws() const { return draws_; }
  const std::vector<RecordedClear>& Clears() const { return clears_; }
  int Presents() const { return presents_; }
  void ClearLog();

 protected:
  void OnStateChange(const StateChange& change) override { changes_.push_back(change); }
  void Draw(const DrawCall& call) override;

 private:
  std::vector<StateChange> changes_;
  std::vector<RecordedDraw> draws_;
  std::vector<RecordedClear> clears_;
  int presents_ = 0;
};

}  // namespace zor::gfx
