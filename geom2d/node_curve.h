#pragma once
// Node curves: the curves of shapes. The node list is a list parameter with
// its own undo and listeners; its current index is the active node.
#include <vector>

#include "core/params/smart_list.h"
#include "geom2d/curve.h"
#include "geom2d/curve_nodes.h"
#include "geom2d/node_path.h"

namespace zor {

// T is ZOR_CornerBSplinePnt or DX_BSplinePnt.
template <class T>
class ZOR_SmartCurve : public ZOR_Curve {
 public:
  int32_t PointCount() const override { return static_cast<int32_t>(nodes.value.size()); }
  T* GetPoint(int32_t index) const override {
    return index >= 0 && index < PointCount() ? nodes.value[index].Get() : nullptr;
  }
  T* AddPoint(const DX_SmartPnt& source, MediaControl* sender) override {
    T* node = new T(source);
    if (UsesHandleRule() && !nodes.value.empty()) ApplyHandleRule(*nodes.value.back(), *node);
    const int32_t index = PointCount();
    nodes.value.push_back(TQ_SafePtr<T>(node));
    Edited(index, sender);
    return node;
  }
  // Inserts before `index` (the count appends); null, inserting nothing, for
  // an index outside 0..count.
  T* InsertPoint(int32_t index, const DX_SmartPnt& source, MediaControl* sender) override {
    if (index < 0 || index > PointCount()) return nullptr;
    nodes.value.insert(nodes.value.begin() + index, TQ_SafePtr<T>(new T(source)));
    Edited(index, sender);
    return GetPoint(index);
  }
  // The active node is left as it was.
  void RemovePoint(int32_t index, MediaControl* sender) override {
    if (index < 0 || index >= PointCount()) return;
    nodes.value.erase(nodes.value.begin() + index);
    nodes.NotifyListeners(sender);
    NotifyListeners(sender);
  }

  int32_t ActiveNode() const { return nodes.currentIndex.value; }

  ZOR_SmartVectorPtr<T> nodes;

 protected:
  virtual bool UsesHandleRule() const { return false; }
  std::vector<Vec3> Positions() const { return PositionsOf(nodes.value); }

 private:
  void Edited(int32_t index, MediaControl* sender) {
    nodes.currentIndex.SetValue(index);
    nodes.NotifyListeners(sender);
    NotifyListeners(sender);
  }
};

// Straight segments through the nodes.
class ZOR_SmartPolyline : public ZOR_SmartCurve<ZOR_CornerBSplinePnt> {
 public:
  CurveSamples Tessellate(int density) override { return PolylineSamples(Positions()); }

 protected:
  bool UsesHandleRule() const override { return true; }
};

// A cubic spline through the nodes, node count x density + 1 samples.
class ZOR_SmartCubicSpline : public ZOR_SmartPolyline {
 public:
  CurveSamples Tessellate(int density) override { return CubicSplineSamples(Positions(), density); }
};

// The base of curves made of Bezier segments between B-spline nodes; only
// its stripe kinds are made.
class ZOR_SmartBSpline : public ZOR_SmartCurve<DX_BSplinePnt> {
 protected:
  ZOR_SmartBSpline() = default;
  std::vector<BezierNode> BezierNodes() const { return BezierNodesOf(nodes.value); }
};

}  // namespace zor
