#pragma once
// Emission figures: the areas particle emitters release particles from. Each
// adds a random place to a starting point, gives a starting direction, or
// places particles on a grid of cells.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_direction.h"
#include "core/io/stored_item.h"
#include "core/math/types.h"
#include "core/params/listeners.h"
#include "core/params/undo_ctrl.h"
#include "geom2d/node_path.h"

namespace zor {

class ZOR_VFigure : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VFigure";
  static constexpr uint32_t kVersion = 1;

  MediaParamT<Vec3> position{Vec3{0, 0, 0}};

  // A new figure of the class registered under `name` with its defaults, or null.
  static std::unique_ptr<ZOR_VFigure> CreateByClassName(const char* name);

  virtual const char* GetClassNameA() const = 0;
  // No kind connects anything.
  virtual void ConnectParamCallbacks(OwningControlList& list) {}
  // Adds a random place of the figure to `point` and gives the emission
  // direction; spinY turns both by a random angle about y.
  virtual void EmitPoint(Vec3& point, Vec3& outDirection, bool spinY) = 0;
  // Adds a random place of the figure to `point`.
  virtual void RandomPoint(Vec3& point) = 0;
  // The centre of grid cell `index` (row-major); the position when the grid has
  // no rows or no columns.
  virtual Vec3& GridPoint(Vec3& out, uint32_t index, uint32_t rows, uint32_t columns) = 0;

 protected:
  // The closing level: "ZOR_VFigure" v1 and the position.
  void SaveFields(TQ_IOF_Archive& archive) const;
  void LoadFields(TQ_IOF_Archive& archive);
};

class ZOR_VFigure_Rect : public ZOR_VFigure {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VFigure_Rect";
  static constexpr uint32_t kVersion = 1;

  MediaParamT<uint32_t> width{0};
  MediaParamT<uint32_t> height{0};

  const char* GetClassNameA() const override { return "ZOR_VFigure_Rect"; }
  // Directed from the figure's origin through the place drawn.
  void EmitPoint(Vec3& point, Vec3& outDirection, bool spinY) override;
  void RandomPoint(Vec3& point) override;
  Vec3& GridPoint(Vec3& out, uint32_t index, uint32_t rows, uint32_t columns) override;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

// A ring sector from the inner radius to the outer one, its opening centred on
// the direction (degrees).
class ZOR_VFigure_Sector : public ZOR_VFigure {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VFigure_Sector";
  static constexpr uint32_t kVersion = 1;

  MediaParamT<uint32_t> innerRadius{0};
  MediaParamT<uint32_t> outerRadius{0};
  MediaDirection direction;
  MediaParamT<uint32_t> opening{0};

  const char* GetClassNameA() const override { return "ZOR_VFigure_Sector"; }
  void EmitPoint(Vec3& point, Vec3& outDirection, bool spinY) override;
  void RandomPoint(Vec3& point) override;
  // Row 0 lies next to the outer radius.
  Vec3& GridPoint(Vec3& out, uint32_t index, uint32_t rows, uint32_t columns) override;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

// A spline path; emitted points spread up to `width` to either side of it.
class ZOR_VFigure_BSpline : public ZOR_VFigure {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_VFigure_BSpline";
  static constexpr uint32_t kVersion = 1;

  SplinePath path;
  MediaParamT<uint32_t> width{0};  // not stored

  const char* GetClassNameA() const override { return "ZOR_VFigure_BSpline"; }
  void EmitPoint(Vec3& point, Vec3& outDirection, bool spinY) override;
  void RandomPoint(Vec3& point) override;
  Vec3& GridPoint(Vec3& out, uint32_t, uint32_t, uint32_t) override { return out = position.value; }

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
};

}  // namespace zor
