#pragma once
#include <cstdint>

#include "core/params/listeners.h"
#include "core/params/undo_ctrl.h"

namespace zor {

namespace detail {
// value x scale + offset: the unsigned value to double (exact), to float (rounded),
// then multiplied and added in float.
inline float ScaleUnsigned(uint32_t value, float scale, float offset) {
  const float f = static_cast<float>(static_cast<double>(value));
  const float product = f * scale;
  return product + offset;
}
inline void ToResult(float f, float& out) { out = f; }
// Truncated toward zero into 0..255; NaN gives 0.
inline void ToResult(float f, uint8_t& out) {
  out = !(f > 0.0f) ? 0 : f >= 255.0f ? 255 : static_cast<uint8_t>(f);
}
}  // namespace detail

// A whole number stored in the project (percent, hundredths, degrees) that keeps its
// derived value `result` = value x scale + offset current through a listener on
// itself, registered right after the undo controller. Changing scale or offset
// recomputes nothing until the next notification or Recompute().
template <class R>
class UINTSclaleTo : public MediaParamT<uint32_t> {
 public:
  R result{};
  float scale = 1.0f;
  float offset = 0.0f;

  explicit UINTSclaleTo(uint32_t initial = 0, float scale_ = 1.0f, float offset_ = 0.0f)
      : MediaParamT<uint32_t>(initial), scale(scale_), offset(offset_) {
    Recompute();
  }
  // Copies value, scale and offset; the copy has its own listeners and recomputes.
  UINTSclaleTo(const UINTSclaleTo& other)
      : MediaParamT<uint32_t>(other), scale(other.scale), offset(other.offset) {
    NotifyListeners(nullptr);
  }

  void Recompute() { detail::ToResult(detail::ScaleUnsigned(value, scale, offset), result); }

 private:
  SmartCalbackCtrl<UINTSclaleTo> recompute_{&UINTSclaleTo::Recompute, this, this};
};

// Hundredths of a second; result in seconds.
class TimeParam : public UINTSclaleTo<float> {
 public:
  explicit TimeParam(uint32_t hundredths = 0) : UINTSclaleTo<float>(hundredths, 0.01f, 0.0f) {}
  TimeParam(const TimeParam&) = default;
};

// Whole degrees; result in radians.
class ZOR_Angle : public UINTSclaleTo<float> {
 public:
  explicit ZOR_Angle(uint32_t degrees = 0) : UINTSclaleTo<float>(degrees, 0.017453292f, 0.0f) {}
  ZOR_Angle(const ZOR_Angle&) = default;
};

// A self-listening unsigned number with a float result; owners set scale and offset
// and call Recompute().
template <class T>
class MediaFloat;

template <>
class MediaFloat<uint32_t> : public UINTSclaleTo<float> {
 public:
  using UINTSclaleTo<float>::UINTSclaleTo;
  MediaFloat(const MediaFloat&) = default;
};

}  // namespace zor
