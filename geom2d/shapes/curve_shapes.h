#pragma once
// Curve shapes: a shape that embeds a node curve and answers every query
// through it. u runs along the curve by length; v is not used.
#include "geom2d/curve_nodes.h"
#include "geom2d/node_curve.h"
#include "geom2d/shapes/shape.h"
#include "geom2d/stripe_curve.h"

namespace zor {

class ZOR_VGeom2D_Curve : public ZOR_VGeom2D {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Curve";
  static constexpr uint32_t kVersion = 2;

  virtual ZOR_Curve& Curve() = 0;
  virtual const ZOR_Curve& Curve() const = 0;

  // A new curve shape of the registered class `name` with this shape's nodes;
  // an empty holder when the name is unknown or names an area kind.
  virtual TQ_SafePtr<ZOR_VGeom2D_Curve> ConvertTo(const char* name) const;
  float GetLength() const { return Curve().GetLength(); }
  // A curve that offsets itself (the stripe curves) answers length and points
  // by distance through its band, which exists only once computed: this builds
  // it at width 0. Other curves are left as they are.
  void ComputeOffsets() {
    if (ZOR_CurveOffsetMaker* offsetter = Curve().GetOffsetMaker()) offsetter->Compute(0);
  }
  bool PointAtDistance(float distance, float offset, Vec3& outPoint, Vec3* outDirection) const {
    return Curve().PointAt(distance, offset, outPoint, outDirection);
  }

  bool PointAtUV(Vec2& uv, Vec3& outPoint, Vec3* outDirection) override;
  Vec3& GetCentre(Vec3& out) const override;
  bool TangentAt(const Vec3& point, const Vec2& uv, Vec3& outTangent) const override;
  // The nearest tangent t turned to (t.y, -t.x, -0).
  Vec3& NormalNear(Vec3& out, const Vec3& point) const override;

 protected:
  ZOR_VGeom2D_Curve() = default;
  ZOR_VGeom2D_Curve(const ZOR_VGeom2D_Curve&) = default;
  // The curve level, "ZOR_VGeom2D_Curve" version 2 (version 1 carries one more
  // u32), then the closing shape level.
  static void SaveFields(TQ_IOF_Archive& archive);
  static void LoadFields(TQ_IOF_Archive& archive);
};

// The nearest point of `curve` to `point` and the unit direction of travel there:
// from the curve's samples, otherwise from the segments it offers (the node
// polyline or its offsetter's base line). False when the curve has no segment.
bool NearestOnCurve(const ZOR_Curve& curve, const Vec3& point, Vec3& outNearest, Vec3& outTangent);

class ZOR_VGeom2D_NodeDefined : public ZOR_VGeom2D_Curve {
 public:
  // Null outside the nodes.
  virtual DX_BSplinePnt* GetNode(int32_t index) const = 0;
  // Appends a copy of `node` (position and both handles); the curve is not rebuilt.
  virtual void AddNode(const DX_BSplinePnt* node) = 0;

  TQ_SafePtr<ZOR_VGeom2D_Curve> ConvertTo(const char* name) const override;

 protected:
  ZOR_VGeom2D_NodeDefined() = default;
  ZOR_VGeom2D_NodeDefined(const ZOR_VGeom2D_NodeDefined&) = default;
};

// The shared body of the five curve kinds. Self names the kind (kStoredName, kVersion, kAsciiName),
// CurveT is its embedded curve, NodeT the curve's node class. A clone copies the
// curve: its nodes and its offsetter are shared with the source.
template <class Self, class CurveT, class NodeT>
class NodeCurveShape : public ZOR_VGeom2D_NodeDefined {
 public:
  CurveT curve;

  ZOR_Curve& Curve() override { return curve; }
  const ZOR_Curve& Curve() const override { return curve; }
  const char* GetClassNameA() const override { return Self::kAsciiName; }
  std::unique_ptr<ZOR_VGeom2D> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
  NodeT* GetNode(int32_t index) const override { return curve.GetPoint(index); }
  void AddNode(const DX_BSplinePnt* node) override {
    if (node) PushNode(CopyNode(*node));
  }

  // Replaces the nodes by the stored node list and rebuilds, then the curve level.
  void Load(TQ_IOF_Archive& archive, uint32_t version) {
    ReadBSplineNodeVector(archive, curve.nodes.value);
    curve.Rebuild();
    LoadFields(archive);
  }
  bool Save(TQ_IOF_Archive& archive) const override {
    archive.WriteLevelHeader(Self::kStoredName, Self::kVersion);
    WriteBSplineNodeVector(curve.nodes.value, archive);
    SaveFields(archive);
    return true;
  }

 protected:
  NodeCurveShape() = default;
  NodeCurveShape(const NodeCurveShape&) = default;

  static NodeT* CopyNode(const DX_BSplinePnt& source) {
    auto* node = new NodeT(source);
    node->forwardHandle.AssignValue(source.forwardHandle.value);
    node->backwardHandle.AssignValue(source.backwardHandle.value);
    return node;
  }
  // Appends without rebuilding; the new node becomes the active one.
  void PushNode(NodeT* node) {
    const int32_t before = curve.PointCount();
    curve.nodes.value.push_back(TQ_SafePtr<NodeT>(node));
    curve.nodes.currentIndex.SetValue(before);
    curve.nodes.NotifyListeners(nullptr);
  }
  // Appends corner nodes at the points (z = 0, zero handles) and rebuilds.
  bool AppendCorners(std::initializer_list<Vec2> points) {
    for (Vec2 p : points) curve.nodes.value.push_back(TQ_SafePtr<NodeT>(new NodeT(DX_SmartPnt(p.x, p.y))));
    curve.Rebuild();
    return true;
  }
};

class ZOR_VGeom2D_Polyline
    : public NodeCurveShape<ZOR_VGeom2D_Polyline, ZOR_SmartOffsetPolyline, ZOR_CornerBSplinePnt> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Polyline";
  static constexpr uint32_t kVersion = 1;
  static constexpr const char* kAsciiName = "ZOR_VGeom2D_Polyline";

  bool InitFromSegment(float x0, float y0, float z0, float x1, float y1, float z1) override {
    return AppendCorners({{x0, y0}, {x1, y1}});
  }
  // The box of the node positions with the first node's z; false without nodes.
  bool GetBounds(Vec3& outMin, Vec3& outMax) const override;
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitPolyline(*this); }
};

// A polyline that AddNode leaves as it is; its record carries the polyline level.
class ZOR_VGeom2D_LineSegment : public ZOR_VGeom2D_Polyline {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_LineSegment";
  static constexpr uint32_t kVersion = 1;
  static constexpr const char* kAsciiName = "ZOR_VGeom2D_LineSegment";

  const char* GetClassNameA() const override { return kAsciiName; }
  std::unique_ptr<ZOR_VGeom2D> Clone() const override { return std::make_unique<ZOR_VGeom2D_LineSegment>(*this); }
  void AddNode(const DX_BSplinePnt*) override {}

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

class ZOR_VGeom2D_CubicSpline
    : public NodeCurveShape<ZOR_VGeom2D_CubicSpline, ZOR_SmartCubicSpline, ZOR_CornerBSplinePnt> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_CubicSpline";
  static constexpr uint32_t kVersion = 1;
  static constexpr const char* kAsciiName = "ZOR_VGeom2D_CubicSpline";
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitCubicSpline(*this); }
};

class ZOR_VGeom2D_Loop : public NodeCurveShape<ZOR_VGeom2D_Loop, ZOR_SmartPolyLoop, ZOR_CornerBSplinePnt> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_Loop";
  static constexpr uint32_t kVersion = 1;
  static constexpr const char* kAsciiName = "ZOR_VGeom2D_Loop";

  // The four corners of the box, from (x0, y1) round to (x0, y0).
  bool InitFromSegment(float x0, float y0, float z0, float x1, float y1, float z1) override {
    return AppendCorners({{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
  }
  bool IsClosed() const override { return true; }
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitLoop(*this); }
};

class ZOR_VGeom2D_BSpline : public NodeCurveShape<ZOR_VGeom2D_BSpline, ZOR_SmartOffsetBSpline, DX_BSplinePnt> {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGeom2D_BSpline";
  static constexpr uint32_t kVersion = 1;
  static constexpr const char* kAsciiName = "ZOR_VGeom2D_BSpline";

  // A straight segment: the inner control points at 0.3 and 0.7 of it.
  bool InitFromSegment(float x0, float y0, float z0, float x1, float y1, float z1) override;
  bool Accept(ShapeVisitor& visitor) override { return visitor.VisitBSpline(*this); }
};

}  // namespace zor
