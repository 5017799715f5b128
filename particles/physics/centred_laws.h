#pragma once
// Motion laws that move particles about a centre: the origin shape's centre
// (or the shape set as centre) plus an offset. Without a shape the centre is
// the offset alone.
#include "core/groups/jitter_groups.h"
#include "core/jitter/jitter_values.h"
#include "particles/tree/motion_law.h"
#include "particles/tree/transform.h"

namespace zor {

class ZOR_PtclSysMLaw_Centred : public ZOR_PtclSys_MotionLaw {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysMLaw_Centred";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysMLaw_Centred();

  bool SetCentre(ZOR_VGeom2D* shape) override {
    centre = shape;
    return true;
  }
  ZOR_VGeom2D* GetCentre() const override { return centre; }

  float DrawSpeed() const;
  // The shape's centre (none: the origin) plus the centre offset.
  Vec3 CentreOf(const ZOR_VGeom2D* shape) const;

  // The graph object, u32 speed base, u32 spread, f32 offset x, y, z; then the law level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  GraphedJitterValue speed;
  MediaParamT<Vec3> centreOffset{Vec3{}};
  ZOR_VGeom2D* centre = nullptr;  // not stored; set by the owner

 protected:
  // The older form without the offset: the speed, then the law level.
  void LoadWithoutOffset(TQ_IOF_Archive& archive);
};

// Sends the particle away from the centre (inward for way 1, a random way
// per particle for way 2).
class ZOR_PtclSysMLaw_Radial : public ZOR_PtclSysMLaw_Centred {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysMLaw_Radial";
  static constexpr uint32_t kVersion = 3;

  void AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) override;
  // From version 2 the i32 way; version 3 the centred level, older ones the
  // speed level without an offset.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<int32_t> way{0};
};

// Turns the particle about the centre while it moves in or out.
class ZOR_PtclSysMLaw_Spiral : public ZOR_PtclSysMLaw_Centred {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysMLaw_Spiral";
  static constexpr uint32_t kVersion = 2;

  void AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) override;
  // The spiral group; version 2 then the centred level, version 1 the law level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  SpiralLawParams spiral;
};

// Turns particles about the centre while they run into the depth, shrinking
// towards the centre: a tunnel. Sorted by depth.
class ZOR_PtclSysMLCentred_Tunel : public ZOR_PtclSysMLaw_Centred {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysMLCentred_Tunel";
  static constexpr uint32_t kVersion = 1;

  // The particle's turn and run, one speed draw per step.
  class Transform final : public ZOR_PtclTransform {
   public:
    Transform(const ZOR_PtclSysMLCentred_Tunel& law, float way) : law(&law), way(way) {}
    bool Apply(float dt, PtclSysParticle& particle) override;

    const ZOR_PtclSysMLCentred_Tunel* law;
    float way;
  };

  ZOR_PtclSysMLCentred_Tunel();

  void AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) override;
  bool NeedsDepthSort() const override { return true; }
  // u32 depth, i32 way, i32 inverse, u32 softness; then the centred level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  UINTSclaleTo<float> depth{0, 1.0f};
  UINTSclaleTo<float> softness{100, 0.1f, 1.0f};
  MediaParamT<int32_t> way{0};
  MediaParamT<int32_t> inverse{0};
};

}  // namespace zor
