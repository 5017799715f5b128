#pragma once
// Physics that give a node particles over time: for every parent particle a
// cycle of delay, emitting and pause, with the count spread evenly over the
// emitting time. The figure source hands its particles to a motion law.
#include <vector>

#include "core/chrono/chrono_wrap.h"
#include "core/groups/scale_groups.h"
#include "particles/physics/life_physics.h"
#include "particles/tree/motion_law.h"

namespace zor {

class ZOR_PtclSysPhys_Source;

// One parent particle's place in the emission cycle.
struct EmitterRecord {
  static constexpr int32_t kWaiting = 0;
  static constexpr int32_t kEmitting = 1;
  static constexpr int32_t kPausing = 2;

  TQ_SafePtr<PtclSysParticle> parent;
  float accumulated = 0;  // particles owed; the fraction carries over
  const ZOR_PtclSysPhys_Source* source = nullptr;
  float timeLeft = 0;  // of the current phase
  int32_t state = kWaiting;
};

class ZOR_PtclSysPhys_Source : public ZOR_PtclSysPhys_LifeLimit {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_Source";
  static constexpr uint32_t kVersion = 4;
  // Particles one step may make; what a step owes beyond is not made.
  static constexpr uint64_t kMaxMadePerStep = 65536;

  ZOR_PtclSysPhys_Source();
  ~ZOR_PtclSysPhys_Source() override;

  // One record per parent, waiting for the delay; no particles yet.
  ParticleList CreateParticles(const ParticleList* parents, ParticleBudget& budget) override;
  // Steps the particles, advances every record and emits what each owes.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  // Every particle dead, every record dropped.
  void KillAll() override;
  // Turns the whole part of what the record owes into particles (within the budget).
  virtual void Emit(EmitterRecord& record, ParticleList& out, ParticleBudget& budget);

  // Phase lengths as used: never below 0.
  float EmittingTime() const;
  float PauseTime() const;
  float DelayTime() const;
  // Moves the record on by dt through its phases, owing particles while it
  // emits. A cycle of no length idles.
  void Advance(EmitterRecord& record, float dt) const;

  // Version 4: the count (marker, u32, chrono control), marker, i32 reserved,
  // f32 emitting time, pause, delay; older versions a graphed count; then the
  // life-limit level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  ChronoWrap<MediaParamT<uint32_t>> count{10u};
  EmissionParams emission;  // mode: reserved; first: emitting time; second: pause; third: delay
  std::vector<EmitterRecord> records;

 protected:
  // A place for one more particle in this step and in the system.
  bool TakePlace(ParticleBudget& budget);

 private:
  uint64_t made_this_step_ = 0;
};

// A source whose particles also get a motion law, centred on the origin shape.
class ZOR_PtclSysPhys_SourceFig : public ZOR_PtclSysPhys_Source {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_SourceFig";
  static constexpr uint32_t kVersion = 2;

  ZOR_PtclSysPhys_SourceFig() = default;

  bool NeedsDepthSort() const override { return law && law->NeedsDepthSort(); }
  // The lifetime, then the law's start.
  void InitParticle(PtclSysParticle& particle) override;

  // The law object, then the source level; version 1 holds the origin shape first.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TQ_SafePtr<ZOR_PtclSys_MotionLaw> law;  // none unless read

 private:
  void PassCentre();
  SmartCalbackCtrl<ZOR_PtclSysPhys_SourceFig> centre_follows_origin_{&ZOR_PtclSysPhys_SourceFig::PassCentre, this,
                                                                     &origin};
};

}  // namespace zor
