#pragma once
// A segment of fixed length that slides from the start to the end of its
// path once in every shown phase of the object's timeline, optionally
// alternating the direction.
#include <cstdint>
#include <span>
#include <string_view>

#include "particles/presets/lines/line_ctrl.h"

namespace zor {

class ZOR_SlidingLine : public ZOR_StaticLineCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_SlidingLine";
  static constexpr uint32_t kVersion = 1;

  ZOR_SlidingLine() = default;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // max(0, to - length) .. to with to = (length + L) x phase progress.
  void Update(float t) override;
  // The static envelopes on 1 - x / length: 0 at the trailing end of a full
  // segment, 1 at its leading end.
  Shape ShapeAt(float x) const override;
  void ShapesAt(std::span<const float> xs, std::span<Shape> out) const override;

  MediaParamT<uint32_t> length;
  MediaParamT<int32_t> pingPong;
  bool armed = false;

 protected:
  ZOR_SlidingLine(const ZOR_SlidingLine& source) = default;

 private:
  float Along(float x) const;
};

}  // namespace zor
