#pragma once
// One sprite walking back and forth along a path of control points,
// optionally turned or mirrored with its motion.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/composite/media_speed_param.h"
#include "core/params/undo_ctrl.h"
#include "geom2d/curve_nodes.h"
#include "geom2d/node_path.h"
#include "particles/presets/engine/particle_system_ctrl.h"

namespace zor {

// A control holding a path; its polyline is a spline through three or more
// points, the points themselves otherwise.
class ZOR_ParticlePathCtrl : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ParticlePathCtrl";
  static constexpr uint32_t kVersion = 1;

  // The "ZOR_ParticlePathCtrl" level (the points), then the control's.
  bool Save(TQ_IOF_Archive& archive) const override;
  // A newly placed path runs across the view's middle third; the polyline
  // is rebuilt and the walker starts again.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  void RewindWalker();

  SmartPath<DX_SmartPnt> path;

 protected:
  ZOR_ParticlePathCtrl();
  ZOR_ParticlePathCtrl(const ZOR_ParticlePathCtrl& source);

  // The path level (its version not looked at), then the control level.
  void LoadPathLevels(TQ_IOF_Archive& archive);
};

class ZOR_SigleObjectPath final : public ZOR_ParticlePathCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_SigleObjectPath";
  static constexpr uint32_t kVersion = 1;
  enum Mode : int32_t { kFixed = 0, kAlongMotion = 1, kMirrorLeft = 2, kMirrorDown = 3 };

  ZOR_SigleObjectPath();

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // The path's attach, then one quad buffer of one quad.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  CtrlParticleList Emit(float) override { return EmitNone(); }
  // Only the walker goes back to the start: there is no warm-up.
  void PreRun() override { RewindWalker(); }
  // The walk moves by the path speed once per update, whatever the time
  // that passed; a path without two points or without length draws nothing.
  void Update(float t) override;

  MediaSpeedParam pathSpeed;  // pixels per update, scale 0.1
  MediaParamT<int32_t> mode;

 private:
  ZOR_SigleObjectPath(const ZOR_SigleObjectPath& source);
};

}  // namespace zor
