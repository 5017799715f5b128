#pragma once
// Stripe curves: curves that own an offsetter. The three offsetting kinds
// keep no samples of their own: Rebuild hands their points to the offsetter,
// and their length and points by distance come from it (the onion kinds
// only after an owner has called the offsetter's Compute).
#include <type_traits>

#include "geom2d/loop_offset.h"
#include "geom2d/node_curve.h"
#include "geom2d/onion_offset.h"

namespace zor {

// T is ZOR_SmartPolyline or ZOR_SmartBSpline.
template <class T>
class ZOR_Stripe : public T {
 public:
  ZOR_Stripe() = default;

  ZOR_CurveOffsetMaker* GetOffsetMaker() const override { return offsetter.Get(); }
  ZOR_CurveOffsetMaker* GetOffsetMakerAlt() const override { return offsetter.Get(); }
  // Polylines keep the polyline rule; B-splines flatten their Bezier chain.
  CurveSamples Tessellate(int density) override {
    if constexpr (std::is_base_of_v<ZOR_SmartBSpline, T>)
      return BezierChainSamples(this->BezierNodes(), density, false);
    else
      return T::Tessellate(density);
  }

 protected:
  explicit ZOR_Stripe(ZOR_CurveOffsetMaker* made) : offsetter(made) {}
  bool UsesHandleRule() const override { return true; }

  float OffsetLength() const { return offsetter ? offsetter->GetLength() : 0.0f; }
  // Through a new tracer of the offsetter; false, writing nothing, when it offers none.
  bool TracerPointAt(float distance, float offset, Vec3& outPoint, Vec3* outDirection, bool& written) const {
    written = false;
    TQ_SafePtr<ZOR_StripeTracer> tracer = offsetter ? offsetter->CreateTracer() : TQ_SafePtr<ZOR_StripeTracer>();
    return tracer && tracer->TracePoint(distance, offset, outPoint, outDirection, written);
  }
  void ForEachBaseSegment(const std::function<void(const Vec3&, const Vec3&)>& fn) const {
    TQ_SafePtr<ZOR_StripeTracer> tracer = offsetter ? offsetter->CreateTracer() : TQ_SafePtr<ZOR_StripeTracer>();
    if (!tracer) return;
    uint32_t cursor = 0;
    Vec3 a, b;
    if (!tracer->NextBasePoint(cursor, a)) return;
    while (tracer->NextBasePoint(cursor, b)) {
      fn(a, b);
      a = b;
    }
  }
  // Hands `points` to the offsetter; the samples stay as they are.
  CurveSamples Feed(const std::vector<Vec3>& points) {
    if (offsetter)
      offsetter->SetPoints(static_cast<uint32_t>(points.size()), [&](uint32_t i) { return points[i]; });
    return this->samples;
  }

  TQ_SafePtr<ZOR_CurveOffsetMaker> offsetter;
};

// The stripe kinds whose length and points by distance come from their
// offsetter rather than from samples.
template <class T>
class ZOR_OffsetStripe : public ZOR_Stripe<T> {
 public:
  float GetLength() const override { return this->OffsetLength(); }
  bool TracePoint(float distance, float offset, Vec3& outPoint, Vec3* outDirection, bool& written) const override {
    return this->TracerPointAt(distance, offset, outPoint, outDirection, written);
  }

 protected:
  explicit ZOR_OffsetStripe(ZOR_CurveOffsetMaker* made) : ZOR_Stripe<T>(made) {}
};

// A closed polyline; points by distance wrap around it.
class ZOR_SmartPolyLoop : public ZOR_OffsetStripe<ZOR_SmartPolyline> {
 public:
  ZOR_SmartPolyLoop() : ZOR_OffsetStripe(new ZOR_LoopZerroLine) {}
  bool TangentAt(float distance, Vec3& outDirection) const override { return false; }
  CurveSamples Tessellate(int density) override { return Feed(Positions()); }
  void ForEachSegment(const std::function<void(const Vec3&, const Vec3&)>& fn) const override {
    ForEachBaseSegment(fn);
  }
};

// An open polyline widened by onion layers.
class ZOR_SmartOffsetPolyline : public ZOR_OffsetStripe<ZOR_SmartPolyline> {
 public:
  ZOR_SmartOffsetPolyline() : ZOR_OffsetStripe(new ZOR_OnionOffseter) {}
  void Rebuild() override { Tessellate(0); }
  CurveSamples Tessellate(int density) override { return Feed(Positions()); }
  // Over the node positions, computed or not.
  void ForEachSegment(const std::function<void(const Vec3&, const Vec3&)>& fn) const override {
    const std::vector<Vec3> p = Positions();
    for (size_t i = 1; i < p.size(); ++i) fn(p[i - 1], p[i]);
  }
};

// A B-spline curve widened by onion layers over its flattened Bezier chain.
class ZOR_SmartOffsetBSpline : public ZOR_OffsetStripe<ZOR_SmartBSpline> {
 public:
  ZOR_SmartOffsetBSpline() : ZOR_OffsetStripe(new ZOR_OnionOffseter) {}
  void Rebuild() override { Tessellate(100); }
  CurveSamples Tessellate(int density) override {
    const CurveSamples chain = BezierChainSamples(BezierNodes(), density, false);
    std::vector<Vec3> points(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) points[i] = chain[i].position;
    return Feed(points);
  }
  void ForEachSegment(const std::function<void(const Vec3&, const Vec3&)>& fn) const override {
    ForEachBaseSegment(fn);
  }
};

}  // namespace zor
