#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/graphs/polyline.h"
#include "core/io/stored_item.h"

namespace zor {

class MediaParam;

// A stored function y(x) that shapes a value over a parameter (a particle's
// age, a curve's length, a chrono window). Shared between owners through
// TQ_SafePtr; read and written by class name through the graph registry.
class ZOR_VGraph : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGraph";
  static constexpr uint32_t kVersion = 1;

  // A new graph of the registered class `name` with its defaults, or null.
  static std::unique_ptr<ZOR_VGraph> CreateByClassName(const char* name);

  // The parameter whose changes should reach the graph's holder; none in every kind.
  virtual MediaParam* GetChangeSource() { return nullptr; }
  virtual const char* GetClassNameA() const = 0;
  virtual float MaxValue() const = 0;
  // y at x, walking forward from `cursor` (callers start it at 1 and keep it).
  virtual float Evaluate(float x, uint32_t& cursor) const = 0;
  virtual bool GetPoint(uint32_t index, float& outX, float& outY) const { return false; }

 protected:
  // The closing graph level, [ "ZOR_VGraph" ][ 1 ].
  static void SaveFields(TQ_IOF_Archive& archive);
};

// The constant 1.
class ZOR_VGraph_Const : public ZOR_VGraph {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGraph_Const";
  static constexpr uint32_t kVersion = 1;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  const char* GetClassNameA() const override { return "ZOR_VGraph_Const"; }
  float MaxValue() const override { return 1.0f; }
  float Evaluate(float x, uint32_t& cursor) const override { return 1.0f; }
};

// Straight segments between points in order of x.
class ZOR_VGraph_Line : public ZOR_VGraph {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGraph_Line";
  static constexpr uint32_t kVersion = 1;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  const char* GetClassNameA() const override { return "ZOR_VGraph_Line"; }
  float MaxValue() const override { return PolylineMax(points_); }
  float Evaluate(float x, uint32_t& cursor) const override { return EvaluatePolyline(points_, x, cursor); }
  bool GetPoint(uint32_t index, float& outX, float& outY) const override;

  void SetPoints(const std::vector<GraphPoint>& points);
  const std::vector<GraphPoint>& Points() const { return points_; }

 protected:
  // u32 count, then x, y per point; reading replaces the points.
  void LoadPoints(TQ_IOF_Archive& archive);
  void WritePoints(TQ_IOF_Archive& archive) const;
  // The points and the closing graph level.
  void LoadLineFields(TQ_IOF_Archive& archive);
  void SaveLineFields(TQ_IOF_Archive& archive) const;
  // Kinds that keep editor settings before the line: the floats, an inner
  // [ "ZOR_VGraph_Line" ][ 1 ] level, then the line fields.
  void LoadWithEditorValues(TQ_IOF_Archive& archive, std::span<float> values);
  void SaveWithEditorValues(TQ_IOF_Archive& archive, std::span<const float> values) const;

 private:
  std::vector<GraphPoint> points_;
};

// A line from (0, 1) to (1, 0) by default.
class ZOR_VGraph_StraightLine : public ZOR_VGraph_Line {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGraph_StraightLine";
  static constexpr uint32_t kVersion = 1;

  ZOR_VGraph_StraightLine();
  bool Save(TQ_IOF_Archive& archive) const override;
  const char* GetClassNameA() const override { return "ZOR_VGraph_StraightLine"; }
};

// A line that also stores its editor's gradient settings; evaluation uses the points only.
class ZOR_VGraph_GradientLine : public ZOR_VGraph_Line {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGraph_GradientLine";
  static constexpr uint32_t kVersion = 1;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  const char* GetClassNameA() const override { return "ZOR_VGraph_GradientLine"; }

  std::array<float, 4> gradientValues{0.0f, 1.0f, 1.0f, 0.0f};
};

// A line that also stores its editor's Bezier handles; evaluation uses the points only.
class ZOR_VGraph_QBezier : public ZOR_VGraph_Line {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VGraph_QBezier";
  static constexpr uint32_t kVersion = 1;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  const char* GetClassNameA() const override { return "ZOR_VGraph_QBezier"; }

  std::array<float, 6> bezierValues{};
};

// Fills the graph registry; idempotent. Returns true.
bool RegisterGraphClasses();

}  // namespace zor
