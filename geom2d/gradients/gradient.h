#pragma once
// Gradients: scalar fields over space between a start value and an end value,
// along a segment or around a centre.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/io/stored_item.h"
#include "core/math/types.h"
#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"

namespace zor {

class ZOR_VGradient_Linear;
class ZOR_VGradient_Circular;

class GradientVisitor {
 public:
  virtual ~GradientVisitor() = default;
  virtual bool VisitCircular(ZOR_VGradient_Circular&) { return false; }
  virtual bool VisitLinear(ZOR_VGradient_Linear&) { return false; }
};

class ZOR_VGradient : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGradient";
  static constexpr uint32_t kVersion = 1;

  virtual float ValueAt(const Vec3& point) const = 0;
  virtual bool Accept(GradientVisitor& visitor) = 0;

 protected:
  // The closing level: "ZOR_VGradient" v1.
  static void SaveFields(TQ_IOF_Archive& archive);
};

// From the start value at the start point to the end value at the end point,
// by the projection onto the segment, clamped to it.
class ZOR_VGradient_Linear : public ZOR_VGradient {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGradient_Linear";
  static constexpr uint32_t kVersion = 1;

  MediaParamT<Vec3> startPoint{Vec3{0, 0, 0}};
  MediaParamT<Vec3> endPoint{Vec3{100, 100, 0}};
  UINTSclaleTo<float> startValue{100, 0.01f, 0.0f};
  UINTSclaleTo<float> endValue{0, 0.01f, 0.0f};

  // The start value when the two points coincide.
  float ValueAt(const Vec3& point) const override;
  bool Accept(GradientVisitor& visitor) override { return visitor.VisitLinear(*this); }

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

// Around the start point; the end value is reached at the distance of the end point.
class ZOR_VGradient_Circular : public ZOR_VGradient_Linear {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGradient_Circular";
  static constexpr uint32_t kVersion = 1;

  // The start value when the radius is 0.
  float ValueAt(const Vec3& point) const override;
  bool Accept(GradientVisitor& visitor) override { return visitor.VisitCircular(*this); }

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

// The effect parameter that holds a gradient, a default linear one at first.
class ZOR_CustomGradient : public MediaParamT<TQ_SafePtr<ZOR_VGradient>> {
 public:
  ZOR_CustomGradient();
  ZOR_CustomGradient(const ZOR_CustomGradient&) = default;

  ZOR_VGradient* Gradient() const { return value.Get(); }
  // Takes ownership; another gradient than the held one replaces it and the
  // listeners are told.
  void SetGradient(std::unique_ptr<ZOR_VGradient> gradient);
  // The gradient as a complete object through the gradient registry.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;
};

}  // namespace zor
