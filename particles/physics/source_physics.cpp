/*
 * Makes particles for each parent on a repeating cycle of delay, emitting and pause.
 * CreateParticles only opens a record per parent; each Step then lets Advance move the record
 * through its phases and add up what it owes, and Emit turns the whole part of that into
 * particles. A cap per step and the shared budget limit the output. The figure source runs on the
 * same cycle and also gives each new particle to a motion law, whose centre it keeps on the origin
 * shape.
 */
#include "particles/physics/source_physics.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"

namespace zor {

ZOR_PtclSysPhys_Source::ZOR_PtclSysPhys_Source() {
  emission.second.value = 0;
  emission.third.value = 0;
}

ZOR_PtclSysPhys_Source::~ZOR_PtclSysPhys_Source() = default;

float ZOR_PtclSysPhys_Source::EmittingTime() const { return std::max(0.0f, emission.first.value); }
float ZOR_PtclSysPhys_Source::PauseTime() const { return std::max(0.0f, emission.second.value); }
float ZOR_PtclSysPhys_Source::DelayTime() const { return std::max(0.0f, emission.third.value); }

ParticleList ZOR_PtclSysPhys_Source::CreateParticles(const ParticleList* parents, ParticleBudget&) {
  if (!parents) return {};
  for (const TQ_SafePtr<PtclSysParticle>& parent : *parents) {
    EmitterRecord record;
    record.parent = parent;
    record.source = this;
    // A new record is in the waiting state, so a delay of 0 is left behind by the first step with
    // a dt above 0.
    record.timeLeft = DelayTime();
    records.push_back(std::move(record));
  }
  return {};
}

void ZOR_PtclSysPhys_Source::Advance(EmitterRecord& record, float dt) const {
  const float emitting = EmittingTime(), pause = PauseTime(), delay = DelayTime();
  const float cycle = emitting + pause + delay;
  // Phase lengths that are NaN or a cycle of no length would never use up dt.
  if (!(cycle > 0) || !(dt >= 0)) return;
  // The rate is per second of emitting time: count 10 over 2 seconds gives 5. An emitting time of
  // 0 gives rate 0 instead of a division by zero.
  const float rate = emitting > 0 ? static_cast<float>(count.effective) / emitting : 0.0f;
  // Whole cycles inside one long step owe their count at once.
  if (dt > 2 * cycle) {
    // Skips whole cycles, which end in the phase they began in, and leaves between one and two
    // cycles for the loop. With 2 seconds emitting, 1 pause, no delay and count 10, a dt of 10
    // skips 2 cycles, owes 20 particles and leaves 4 seconds.
    const double cycles = std::floor((double(dt) - cycle) / cycle);
    record.accumulated += static_cast<float>(rate * emitting * cycles);
    dt = static_cast<float>(double(dt) - cycles * cycle);
  }
  // At most a few cycles remain; a bound keeps rounding from looping.
  for (int phases = 0; dt > record.timeLeft && phases < 16; ++phases) {
    if (record.state == EmitterRecord::kEmitting) record.accumulated += rate * record.timeLeft;
    dt -= record.timeLeft;
    switch (record.state) {
      case EmitterRecord::kWaiting:
        record.state = EmitterRecord::kEmitting;
        record.timeLeft = emitting;
        break;
      case EmitterRecord::kEmitting:
        record.state = EmitterRecord::kPausing;
        record.timeLeft = pause;
        break;
      default:
        record.state = EmitterRecord::kWaiting;
        record.timeLeft = delay;
        break;
    }
  }
  // The rest of dt falls inside the current phase; the minimum matters if the loop stopped at its
  // bound.
  if (record.state == EmitterRecord::kEmitting) record.accumulated += rate * std::min(dt, record.timeLeft);
  record.timeLeft = std::max(0.0f, record.timeLeft - dt);
}

bool ZOR_PtclSysPhys_Source::TakePlace(ParticleBudget& budget) {
  // The step's cap is tested first, so a step that has reached it takes nothing more from the
  // budget.
  if (made_this_step_ >= kMaxMadePerStep || !budget.Take()) return false;
  ++made_this_step_;
  return true;
}

void ZOR_PtclSysPhys_Source::Emit(EmitterRecord& record, ParticleList& out, ParticleBudget& budget) {
  while (record.accumulated >= 1) {
    if (!TakePlace(budget)) {  // no room: the surplus is not owed later either
      record.accumulated = 0;
      return;
    }
    TQ_SafePtr<PtclSysParticle> p = NewChildParticle(record.parent);
    InitParticle(*p);
    particles.push_back(p);
    out.push_back(std::move(p));
    // The fraction stays for later steps: 2.5 owed makes 2 particles and keeps 0.5.
    record.accumulated -= 1;
  }
}

ParticleList ZOR_PtclSysPhys_Source::Step(const ParticleList* parents, float dt, ParticleBudget& budget) {
  // The existing particles are stepped before new ones are made, so a newborn first moves in the
  // next step.
  ZOR_PtclSysPhys_Points::Step(parents, dt, budget);
  // Reset once per step and not per record, because all records share the cap.
  made_this_step_ = 0;
  ParticleList made;
  size_t kept = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    EmitterRecord& record = records[i];
    // A record whose parent is gone or dead is dropped, and with it what it still owed. The
    // records kept close up in place and hold their order.
    if (!record.parent || record.parent->IsDead()) continue;
    Advance(record, dt);
    Emit(record, made, budget);
    if (kept != i) records[kept] = std::move(record);
    ++kept;
  }
  records.resize(kept);
  return made;
}

void ZOR_PtclSysPhys_Source::KillAll() {
  ZOR_PtclSysPhys_Points::KillAll();
  records.clear();
}

bool ZOR_PtclSysPhys_Source::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  count.Save(archive);
  archive.Write(int32_t{2});
  SaveAll(archive, emission.mode, emission.first, emission.second, emission.third);
  return ZOR_PtclSysPhys_LifeLimit::Save(archive);
}

void ZOR_PtclSysPhys_Source::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version >= 4) {
    count.Load(archive);
    SkipMarker(archive);
    LoadRaw(archive, emission.mode, emission.first, emission.second, emission.third);
  } else {
    // Older files hold a graphed count whose base is the count.
    GraphedJitterValue graphed;
    graphed.Load(archive);
    count.SetValue(graphed.jitter.base.value);
    // Advance computes the rate from the effective count, so it is set here along with the stored
    // value.
    count.effective = static_cast<float>(count.value);
    if (version == 3) {
      SkipMarker(archive);
      LoadRaw(archive, emission.mode, emission.first, emission.second, emission.third);
    } else {
      emission.first.LoadRaw(archive);
      // Version 2 stores the pause before the mode, the reverse of later versions; version 1 has
      // neither, and both keep their present values.
      if (version == 2) LoadRaw(archive, emission.second, emission.mode);
    }
  }
  ZOR_PtclSysPhys_LifeLimit::Load(archive, archive.ReadLevelHeader());
}

// ---- figure source ----

void ZOR_PtclSysPhys_SourceFig::InitParticle(PtclSysParticle& particle) {
  ZOR_PtclSysPhys_LifeLimit::InitParticle(particle);
  if (law) law->AttachTransform(particle, origin.value);
}

void ZOR_PtclSysPhys_SourceFig::PassCentre() {
  if (law) law->SetCentre(OriginShape());
}

bool ZOR_PtclSysPhys_SourceFig::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  if (law) {
    archive.WriteObject(*law);
  } else if (auto stand_in = CreateMotionLawByName(u"ZOR_PtclSysMLaw_Kinematic")) {
    // The stored form always holds a law: the one that only places particles.
    archive.WriteObject(*stand_in);
  }
  return ZOR_PtclSysPhys_Source::Save(archive);
}

void ZOR_PtclSysPhys_SourceFig::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version < 2) origin.Load(archive);
  law = TQ_SafePtr<ZOR_PtclSys_MotionLaw>(ReadMotionLawByName(archive));
  ZOR_PtclSysPhys_Source::Load(archive, archive.ReadLevelHeader());
  // The law is replaced during this load and version 1 reads the origin before it, so the centre
  // has to be passed once more at the end.
  PassCentre();
}

}  // namespace zor
