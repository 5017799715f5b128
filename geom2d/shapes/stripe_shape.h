#pragma once
// The stripe: a band of varying width along a centre curve shape. u runs along
// the centre curve within the range, v across the band (0.5 on the centre line).
#include "core/jitter/jitter_values.h"
#include "core/params/scaled_number.h"
#include "geom2d/shapes/curve_shapes.h"

namespace zor {

class ZOR_VGeom2D_Stripe : public ZOR_VGeom2D {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Stripe";
  static constexpr uint32_t kVersion = 2;

  // A polyline without nodes at construction; empty after an unreadable record.
  ZOR_SmartGeom<ZOR_VGeom2D_Curve> centreCurve;
  // The full width at curve fraction f: graph(f) x spread factor x base.
  GraphedJitterValue width;
  UINTSclaleTo<float> rangeStart{0, 0.01f, 0.0f};
  UINTSclaleTo<float> rangeEnd{100, 0.01f, 0.0f};

  ZOR_VGeom2D_Stripe();
  // Shares the centre curve shape and the width graph.
  ZOR_VGeom2D_Stripe(const ZOR_VGeom2D_Stripe&) = default;

  const char* GetClassNameA() const override { return "ZOR_VGeom2D_Stripe"; }
  std::unique_ptr<ZOR_VGeom2D> Clone() const override { return std::make_unique<ZOR_VGeom2D_Stripe>(*this); }
  // Maps u into the range and writes it back; false when the centre curve gives no point.
  bool PointAtUV(Vec2& uv, Vec3& outPoint, Vec3* outDirection) override;
  // The same point with u taken as the curve fraction itself.
  bool PointAt(float u, float v, Vec3& outPoint, Vec3* outDirection) override;
  Vec3& GetCentre(Vec3& out) const override;
  // With a width: the normal towards the side of the centre line the point lies on.
  Vec3& NormalNear(Vec3& out, const Vec3& point) const override;
  bool TangentAt(const Vec3& point, const Vec2& uv, Vec3& outTangent) const override;
  bool IsClosed() const override;
  bool QueryFlag() const override;
  float ExtentVAt(float u) const override;
  float ExtentU(float v) const override;
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitStripe(*this); }

  // Version 2 adds the range.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

 private:
  ZOR_VGeom2D_Curve* Centre() const { return centreCurve.Geom(); }
  float WidthAt(float f) const;
  // Builds the centre curve's band with half the base width.
  void ComputeCentre();
  bool PointAtFraction(float f, float v, Vec3& outPoint, Vec3* outDirection) const;
};

}  // namespace zor
