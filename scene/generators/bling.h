#pragma once
#include "core/composite/media_speed_param.h"
#include "scene/generators/airbrush.h"

namespace zor {

// Painted glints that turn, grow, shrink and start again, each with a halo.
class TQ_Bling final : public TQ_AirBrush {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_Bling";
  static constexpr uint32_t kVersion = 2;

  TQ_Bling();

  bool Save(TQ_IOF_Archive& archive) const override;
  // Version 1 has no turn speed (it keeps 1) and no minimum size.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Halos (row 0, picture 0) and glints (row 1, picture 1) through the canvas.
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  // Glints run and restart; both rows are rewritten.
  void Update(float t, TQ_ParticlesObj& object) override;
  // The canvas's targets; drawing moves nothing on (RehearseDraws): the
  // draws are rehearsed.
  void PrepareAhead() override;
  // Two rows and a canvas; every point gets a glint at a random phase.
  void BuildGeometry(TQ_ParticlesObj& object) override;
  // a: the size factor (channel 6); c: the start angle in turns (channel 9).
  void AddStroke(const Vec3& p, float a, float b, float c, float d) override;
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  // Size 0 up to 1 in the rise time and back in the fall time: the full life
  // in seconds. Times below a millisecond count as one.
  float NewGlint(Particle& point) const;
  // A glint started at a random point of its life.
  void NewGlintPreRun(Particle& point) const;

  MediaSpeedParam glintSpeed;
  TimeParam riseTime;
  TimeParam fallTime;
  MediaSpeedParam turnSpeed;
  UINTSclaleTo<float> minimumSize;  // of the full size, at the bottom of a glint

 private:
  TQ_Bling(const TQ_Bling& source) = default;
};

}  // namespace zor
