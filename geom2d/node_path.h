#pragma once
// Node paths: the curves objects move along. A path keeps shared nodes, a
// control polyline (optionally smoothed) and the state of a walker going
// back and forth along it.
#include <list>
#include <vector>

#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "geom2d/curve.h"
#include "geom2d/curve_nodes.h"
#include "geom2d/curve_walker.h"

namespace zor {

class ZOR_PathCtrlPoints : public ZOR_Curve {
 public:
  ZOR_PathCtrlPoints() = default;
  // Copies samples, density, the smoothing value, walk state and polyline.
  ZOR_PathCtrlPoints(const ZOR_PathCtrlPoints&) = default;

  // Rebuilds the control polyline from the nodes: 100 or 101 points of a
  // spline through them when smoothing is set and there are at least three,
  // the node positions otherwise. The samples are not touched.
  void Rebuild() override;
  // Over the control polyline.
  void ForEachSegment(const std::function<void(const Vec3&, const Vec3&)>& fn) const override;

  // Moves the walker: the caller first adds the distance to walk.walkDistance.
  void Walk(Vec3& outPoint) { PathWalker::Advance(walk, controlPolyline, outPoint); }

  MediaParamT<int32_t> smoothing;
  PathWalkState walk;
  std::vector<Vec3> controlPolyline;
};

template <class T>
class SmartPath;

// The undo history of a path's node array: arrays of shared nodes, newest
// first. Undo and Redo exchange the path's array with a stored one.
template <class T>
class UndoVectorCtrl final : public UndoCtrl {
 public:
  static constexpr size_t kMaxHistory = 20;

  explicit UndoVectorCtrl(SmartPath<T>* owner) : owner_(owner) {}

  void Detach() override { owner_ = nullptr; }
  void OnChange(MediaControl* sender) override {
    UndoRecorder* recorder = UndoRecorder::Installed();
    if (sender && !sender->SuppressesUndo() && recorder) recorder->Record(*this, sender);
    if (owner_) snapshot_ = owner_->nodes;
  }
  void PushState() override {
    history_.erase(history_.begin(), cursor_);  // the states undone and not redone
    history_.push_front(snapshot_);
    if (history_.size() > kMaxHistory) history_.pop_back();
    cursor_ = history_.begin();
  }
  void Undo() override {
    if (owner_ && cursor_ != history_.end()) std::swap(owner_->nodes, *cursor_++);
    Applied();
  }
  void Redo() override {
    if (owner_ && cursor_ != history_.begin()) std::swap(owner_->nodes, *--cursor_);
    Applied();
  }

  const SafePtrVector<T>& Snapshot() const { return snapshot_; }

 private:
  // In every case, also when nothing was exchanged.
  void Applied() {
    if (!owner_) return;
    snapshot_ = owner_->nodes;
    owner_->NotifyListeners(this);
  }

  SmartPath<T>* owner_;
  SafePtrVector<T> snapshot_;
  std::list<SafePtrVector<T>> history_;
  typename std::list<SafePtrVector<T>>::iterator cursor_ = history_.end();
};

// T is DX_SmartPnt or DX_BSplinePnt. Copies share the node objects and get
// an undo history of their own.
template <class T>
class SmartPath : public ZOR_PathCtrlPoints {
 public:
  SmartPath() { Connect(); }
  SmartPath(const SmartPath& other) : ZOR_PathCtrlPoints(other), nodes(other.nodes) { Connect(); }
  ~SmartPath() override { RemoveListener(&undo_); }

  int32_t PointCount() const override { return static_cast<int32_t>(nodes.size()); }
  T* GetPoint(int32_t index) const override {
    return index >= 0 && index < PointCount() ? nodes[index].Get() : nullptr;
  }
  // Appends a node at the source's position (handles zero).
  T* AddPoint(const DX_SmartPnt& source, MediaControl* sender) override {
    T* node = new T(source);
    nodes.push_back(TQ_SafePtr<T>(node));
    NotifyListeners(sender);
    return node;
  }
  // Paths take nodes only at their end: nothing is inserted.
  T* InsertPoint(int32_t index, const DX_SmartPnt& source, MediaControl* sender) override { return nullptr; }
  void RemovePoint(int32_t index, MediaControl* sender) override {
    if (index < 0 || index >= PointCount()) return;
    nodes.erase(nodes.begin() + index);
    NotifyListeners(sender);
  }

  UndoVectorCtrl<T>& UndoController() { return undo_; }

  SafePtrVector<T> nodes;

 private:
  void Connect() {
    AddListener(&undo_);
    undo_.OnChange(nullptr);
  }

  UndoVectorCtrl<T> undo_{this};
};

// A path of Bezier segments between B-spline nodes.
class SplinePath : public SmartPath<DX_BSplinePnt> {
 public:
  using ZOR_Curve::Tessellate;

  // The Bezier chain over the nodes with `steps` per segment, walked
  // backwards when `reverse` is set; `length` becomes its total length.
  CurveSamples Tessellate(int steps, bool reverse);
  void Rebuild() override { samples = Tessellate(stepCount, false); }
  void ForEachSegment(const std::function<void(const Vec3&, const Vec3&)>& fn) const override {
    ZOR_Curve::ForEachSegment(fn);
  }
  // With the handle rule.
  DX_BSplinePnt* AddPoint(const DX_SmartPnt& source, MediaControl* sender) override;
  // Inserts nothing; the last node, or null on an empty path.
  DX_BSplinePnt* InsertPoint(int32_t index, const DX_SmartPnt& source, MediaControl* sender) override {
    return nodes.empty() ? nullptr : nodes.back().Get();
  }

  float length = 0;
  int32_t stepCount = 20;  // Bezier steps per segment used by Rebuild
};

// The Bezier control data of B-spline nodes.
template <class T>
std::vector<BezierNode> BezierNodesOf(const SafePtrVector<T>& nodes) {
  std::vector<BezierNode> out;
  out.reserve(nodes.size());
  for (const auto& n : nodes) out.push_back({n->value, n->forwardHandle.value, n->backwardHandle.value});
  return out;
}

template <class T>
std::vector<Vec3> PositionsOf(const SafePtrVector<T>& nodes) {
  std::vector<Vec3> out;
  out.reserve(nodes.size());
  for (const auto& n : nodes) out.push_back(n->value);
  return out;
}

}  // namespace zor
