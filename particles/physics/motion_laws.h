#pragma once
// Motion laws that start a particle on an origin shape and send it off: with
// no velocity of their own (kinematic), in a direction (vector), along the
// shape's normal (normal), through a noise field (velocity field) or round
// the shape (loop).
#include "core/groups/jitter_groups.h"
#include "core/jitter/jitter_values.h"
#include "particles/tree/motion_law.h"
#include "particles/tree/motion_transforms.h"

namespace zor {

// A speed and its graph; the base of the laws that start particles moving.
class ZOR_PtclSysMLaw_Kinematic : public ZOR_PtclSys_MotionLaw {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysMLaw_Kinematic";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysMLaw_Kinematic();

  // base x (r (1 - s) + s) x the graph at 0, r a new draw.
  float DrawSpeed() const;

  // The graph object, u32 speed base, u32 spread; then the law level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  GraphedJitterValue speed;
};

// Starts the particle in a direction spread over a range (both in degrees).
class ZOR_PtclSysMLaw_Vector : public ZOR_PtclSysMLaw_Kinematic {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysMLaw_Vector";
  static constexpr uint32_t kVersion = 2;

  void AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) override;
  // u32 direction, from version 2 u32 range; then the kinematic level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ZOR_Angle direction{0};
  ZOR_Angle range{0};

 protected:
  // The direction turned by a new draw over the range, then the speed.
  void Launch(PtclSysParticle& particle, const Vec3& along, float turn) const;
};

// Starts the particle at a random (u, v) of the shape along the shape's
// direction there (or its normal). Without a shape nothing happens.
class ZOR_PtclSysMLaw_Normal : public ZOR_PtclSysMLaw_Vector {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysMLaw_Normal";
  static constexpr uint32_t kVersion = 1;

  void AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) override;
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);
};

// Moves the particle through a noise field.
class ZOR_PtclSysMLaw_VelocityField : public ZOR_PtclSysMLaw_Kinematic {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysMLaw_VelocityField";
  static constexpr uint32_t kVersion = 2;

  void AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) override;
  // From version 2 the field group; then the kinematic level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  VelocityFieldParams field;
  ProcessClock clock = &ProcessMilliseconds;  // the field's time; tests hand their own
};

// Puts the particle on the shape and, in mode 2, walks it round the shape;
// mode 1 frees it from its parent. Without a shape nothing happens.
class ZOR_PtclSysMLaw_Loop : public ZOR_PtclSys_MotionLaw {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysMLaw_Loop";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kDetach = 1;
  static constexpr int32_t kWalk = 2;

  void AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) override;
  // The loop group, from version 2 the i32 mode; then the law level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  LoopParams loop;
  MediaParamT<int32_t> mode{kWalk};
};

}  // namespace zor
