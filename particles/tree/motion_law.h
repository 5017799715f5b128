#pragma once
// A motion law decides how a particle starts to move when it is born: where
// it sits on an origin shape, its first direction and speed, and which
// transform keeps moving it. Laws are stored objects read by class name; the
// motion-law effect and the figure source each hold one. Kept small: the
// source physics build on it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/io/stored_item.h"
#include "core/jitter/jitter_values.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "geom2d/shapes/shape.h"
#include "particles/tree/particle.h"

namespace zor {

class TQ_IOF_Archive;

class ZOR_PtclSys_MotionLaw : public ZOR_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSys_MotionLaw";
  static constexpr uint32_t kVersion = 2;

  ZOR_PtclSys_MotionLaw() = default;

  // The shape a centred law turns about; others ignore it.
  virtual bool SetCentre(ZOR_VGeom2D* centre) { return true; }
  virtual ZOR_VGeom2D* GetCentre() const { return nullptr; }
  // Sets a new particle going; `shape` may hold none. May mark it dead.
  virtual void AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape);
  // True for laws that move particles in depth.
  virtual bool NeedsDepthSort() const { return false; }

  // The law level: from version 2 the i32 detach.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<int32_t> detach{0};  // non-zero: the particle leaves its parent at birth

 protected:
  // A random point of the shape becomes the particle's place; without a
  // point the particle dies. No shape: the particle stays where it is.
  static bool Place(PtclSysParticle& particle, ZOR_VGeom2D* shape);
  void DetachIfAsked(PtclSysParticle& particle) const;
};

// One law through the item registry: [name][version][fields]. A known object
// of another family is freed and null answered; an unknown name refuses the stream.
std::unique_ptr<ZOR_PtclSys_MotionLaw> ReadMotionLawByName(TQ_IOF_Archive& archive);

// A speed drawn from its jitter and graph: base x (r (1 - s) + s) x the
// graph at 0, r a new draw.
float DrawGraphedSpeed(const GraphedJitterValue& speed);

// A new law of the class registered under `name`, or null.
std::unique_ptr<ZOR_PtclSys_MotionLaw> CreateMotionLawByName(std::u16string_view name);

}  // namespace zor
