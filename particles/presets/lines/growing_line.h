#pragma once
// A ribbon that grows from the start of its path while the object fades in
// and shrinks while it fades out, like a stroke being drawn.
#include <cstdint>
#include <span>
#include <string_view>

#include "particles/presets/lines/line_ctrl.h"

namespace zor {

class ZOR_GrovingLine : public ZOR_StaticLineCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_GrovingLine";
  static constexpr uint32_t kVersion = 2;

  ZOR_GrovingLine() = default;

  // Version 2; version 1 lacks the shrink mode (0).
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Follows the timeline's visibility: 0 .. L x value from the path start
  // (with shrink mode, L - L x value .. L while disappearing).
  void Update(float t) override;
  // The static envelope on x / L, then the grow envelope on
  // (headLength - x) / L: behind the head, then along the path.
  Shape ShapeAt(float x) const override;
  void ShapesAt(std::span<const float> xs, std::span<Shape> out) const override;

  FourScaleParams growWidthEnvelope;
  FourScaleParams growAlphaEnvelope;
  MediaParamT<int32_t> shrinkMode;
  float headLength = 0;
  int32_t lastState = 1;  // hidden

 protected:
  ZOR_GrovingLine(const ZOR_GrovingLine& source) = default;
};

}  // namespace zor
