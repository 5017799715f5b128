#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_rectangle.h"
#include "scene/objects3d/object3d.h"

namespace zor {

class TQ_ClockConstructor;

// The computer's local time of day.
struct ClockTime {
  int32_t hours = 0, minutes = 0, seconds = 0;
};
// Fills the time; false when it cannot be read.
using LocalTimeSource = bool (*)(ClockTime& out);
// The player reads the system clock in its time zone; tests put their own
// source in. Answers the source it replaces.
LocalTimeSource SetLocalTimeSource(LocalTimeSource source);
bool ReadSystemLocalTime(ClockTime& out);

// The clock face: sized and placed by its owner's size and placement.
class AC_Static final : public TQ_AnimationBase {
 public:
  explicit AC_Static(TQ_ClockConstructor& owner);
  void Apply(TransformNode& node) override;

 private:
  void OnSizeChanged(uint32_t size);
  void OnPositionChanged();
  // The placement's edges: centre +- half the size.
  void SetEdges(uint32_t size);

  TQ_ClockConstructor& owner_;
  Matrix scaling_, translation_;
  TQ_FunLightCtrl<uint32_t, AC_Static> size_listener_;
  SmartCalbackCtrl<AC_Static> position_listener_;
};

// A hand that shows the local time; when the time cannot be read it stays
// where it was.
class AC_ClockArrow final : public TQ_AnimationBase {
 public:
  explicit AC_ClockArrow(bool hourHand) : hourHand_(hourHand) {}
  void Apply(TransformNode& node) override;

 private:
  bool hourHand_;
  // The hand turned, before its face's matrix; the local matrix until the
  // first reading.
  Matrix turned_;
  bool read_ = false;
};

// A 3D clock face with hour and minute hands at its placement. The base
// level's picture is the face's; both parts draw the one mesh.
class TQ_ClockConstructor final : public TQ_3D_Obj_Ctrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ClockConstructor";
  static constexpr uint32_t kVersion = 1;

  TQ_ClockConstructor();

  bool Save(TQ_IOF_Archive& archive) const override;
  // One form whatever the version.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  void BuildMeshItems(MeshParts& parts) override;
  void LinkInstances(const InstanceList& instances, MeshParts& parts) override;
  TransformNode* CreateInstance() override;
  bool IsSingleObject() const override { return true; }
  std::unique_ptr<TQ_3D_Obj_Ctrl> Clone() const override;
  void GetViewQuad(QuadRect& quad) const override;
  bool HitTest(float x, float y) const override { return placement.HitTest(x, y); }

  MediaRectangle placement;
  TQ_ImageFileLink handPicture;

 private:
  TQ_ClockConstructor(const TQ_ClockConstructor& source);
  // A new face picture redraws the face.
  void OnMeshChanged();

  MeshParts* parts_ = nullptr;
  SmartCalbackCtrl<TQ_ClockConstructor> face_listener_{&TQ_ClockConstructor::OnMeshChanged, this, &picture};
};

}  // namespace zor
