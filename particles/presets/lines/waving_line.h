#pragma once
// A ribbon between two points that swings like a rope fixed at its start:
// two standing-wave modes displace it sideways over time, and a head sprite
// hangs at its free end. TQ_StraightLine holds only the two points and is
// never read from a project by itself.
#include <cstdint>
#include <string_view>

#include "core/params/media_float.h"
#include "particles/presets/engine/particle_system_ctrl.h"
#include "particles/presets/lines/line_settings.h"

namespace zor {

class TQ_StraightLine : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StraightLine";
  static constexpr uint32_t kVersion = 1;

  // Start and end (6 floats), then the control level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  MediaParamT<Vec3> start;
  MediaParamT<Vec3> end;

 protected:
  TQ_StraightLine() = default;
  TQ_StraightLine(const TQ_StraightLine& source) = default;
};

class ZOR_WavingLine : public TQ_StraightLine {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_WavingLine";
  static constexpr uint32_t kVersion = 1;

  ZOR_WavingLine() = default;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  int32_t UsesScreenGlow() const override;
  // The heads' glow, then the ribbon's targets.
  void PrepareAhead() override;
  // Two buffers, the ribbon's look, the line's frame and the head at the end.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  // The ribbon at the local time into buffer 0, the head into buffer 1.
  void Update(float t) override;
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  CtrlParticleList Emit(float) override { return EmitNone(); }

  // Point and unit tangent i of pointCount at local time `time`.
  Vec3 WavePoint(int32_t i, float time) const;
  Vec3 WaveTangent(int32_t i, float time) const;

  LineWidthParams widthParams;
  LineSettings line;
  MediaParamT<uint32_t> amplitude;
  UINTSclaleTo<float> secondMode{0, 0.01f};
  MediaParamT<int32_t> showHead;
  ZOR_MediaFloat headAcross;
  ZOR_MediaFloat headAlong;
  int32_t pointCount = 100;
  float length = 0;
  Vec3 direction;
  Vec3 normal;

 protected:
  ZOR_WavingLine(const ZOR_WavingLine& source) = default;

 private:
  // The ribbon into buffer 0; the head follows its end. False when it could
  // not be written.
  bool WriteRibbon(CtrlParticle* head, float time);
};

}  // namespace zor
