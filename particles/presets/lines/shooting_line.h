#pragma once
// Streaks shot along a spline path at random intervals: each birth starts a
// head that runs along the path at a constant speed, wobbling sideways, and
// a ribbon that trails it with a fixed tail length and fades along it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/params/media_float.h"
#include "geom2d/node_path.h"
#include "particles/presets/engine/birth_counters.h"
#include "particles/presets/engine/life_routines.h"
#include "particles/presets/engine/particle_system_ctrl.h"
#include "particles/presets/engine/value_routines.h"
#include "particles/presets/lines/line_section.h"
#include "particles/presets/lines/line_settings.h"

namespace zor {

// The two ends of a streak's ribbon, moving like its head, and the phase of
// the wobble they share.
struct ShootingStreak {
  TQ_SafePtr<CtrlParticle> front;
  TQ_SafePtr<CtrlParticle> back;
  float phase = 0;
};

class ZOR_ShootingLine : public ZOR_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ShootingLine";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kSteps = 100;

  ZOR_ShootingLine();

  // Version 2; version 1 (and 0) stored the two settings blocks the other
  // way round.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  int32_t UsesScreenGlow() const override;
  // The heads' glow, then the ribbon's targets.
  void PrepareAhead() override;
  void Attach(ZOR_ParticleSystemMech& mech) override;
  // Heads into buffer 0, the streak ribbons into buffer 1.
  void Update(float t) override;
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;
  // Heads and their streaks from the path's first node.
  CtrlParticleList Emit(float step) override;
  // The time a head needs to cross the path.
  float PreRunSeconds() const override;
  // Heads are shot and streak fronts moved.
  size_t PreRunStep(float step) override;

  // A new walker over a new tessellation; earlier routines keep theirs.
  void ResamplePath();
  float PathLength() const { return TotalLength(samples); }

  SplinePath path;
  LineSettings line;
  ZOR_RndImitter counter;
  UINTSclaleTo<float> headSpeed{0, 1.0f};  // pixels per second
  MediaParamT<uint32_t> spread;             // sideways wobble, pixels
  MediaParamT<uint32_t> tailLength;
  LineWidthParams widthParams;
  UINTSclaleTo<float> wobbleFrequency{0, 0.0002f};
  MediaParamT<int32_t> showHeads;
  ZOR_MediaFloat storedValue1, storedValue2;  // kept, unused when playing
  CurveSamples samples;
  TQ_SafePtr<PathCursor> walker = TQ_SafePtr<PathCursor>::Null();
  std::vector<ShootingStreak> streaks;

 protected:
  ZOR_ShootingLine(const ZOR_ShootingLine& source);

 private:
  // The particle that walks a streak's samples while its ribbon is written,
  // with the wobble and the placement by sample it runs: made once per line
  // and set up again for every streak, so that a frame allocates nothing.
  struct StreakWalker {
    explicit StreakWalker(const MediaParamT<uint32_t>* spread);
    // The particle afresh, on the sample after `back`'s with its lateral
    // factor, wobbling with `phase` and `frequency` along `path`.
    CtrlParticle& Start(const CtrlParticle& back, float phase, float frequency, const TQ_SafePtr<PathCursor>& path);

    CtrlParticle particle{Vec3{}};
    IPR_Harmonic* wobble;
    IPR_IndexedPathPoint* place;
    TQ_SafePtr<InnerParticleRoutine> wobbleRoutine, placeRoutine;
  };

  void EmitStreak(float phase, CtrlParticle& head);
  // The wobble and the placement by distance every head and streak end runs.
  void AddPathRoutines(CtrlParticle& particle, float phase) const;
  // Position along f of the streak: 0 at the tail of a full-length streak,
  // 1 at its front.
  float StreakPosition(const CtrlParticle& particle, const CtrlParticle& front) const;
  LineSection SectionAt(const CtrlParticle& particle, const CtrlParticle& front, float repeat) const;
  // The ribbon of one streak from `quad` on; the quads written.
  uint32_t WriteStreak(const ShootingStreak& streak, SpriteVertex* quad, uint32_t room, float repeat);

  StreakWalker streak_walker_{&spread};
};

}  // namespace zor
