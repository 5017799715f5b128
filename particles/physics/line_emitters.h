#pragma once
// Emitters along a spline path: the line emitter sends particles from the
// path's start to its end, the path emitter releases them anywhere on it.
#include "core/composite/media_direction.h"
#include "geom2d/node_path.h"
#include "particles/physics/source_emitter.h"

namespace zor {

// The spline path both kinds share; it is never stored on its own.
class ZOR_PSGeometry_Line : public ZOR_PSGeometry_Emitter {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeometry_Line";
  static constexpr uint32_t kVersion = 1;
  // Finer than a plain path: particles run along the samples themselves.
  static constexpr int32_t kStepCount = 30;

  ZOR_PSGeometry_Line() { path.stepCount = kStepCount; }

  // Its own level (the node list), then the emitter level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The node list, then the path rebuilt from it.
  void LoadNodes(TQ_IOF_Archive& archive);

  SplinePath path;
};

class ZOR_PSGeomEmit_Line final : public ZOR_PSGeometry_Line {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeomEmit_Line";
  static constexpr uint32_t kVersion = 2;

  // Particles born at the path's start, running along it at the jittered
  // speed and dying at its end; stepped once at birth.
  ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 holds the node list itself, before the emitter level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
};

class ZOR_PSGeomEmit_Path final : public ZOR_PSGeometry_Line {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PSGeomEmit_Path";
  static constexpr uint32_t kVersion = 1;

  // Particles born at a random distance along the path, heading within the
  // sector (measured from the tangent unless absolute); stepped once at birth.
  ParticleList Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) override;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<int32_t> absolute{0};
  MediaSector sector;  // direction, and in its half-width slot the whole opening (degrees)
};

}  // namespace zor
