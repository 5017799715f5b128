/*
 * Keeps a share of fixed places occupied by short-lived particles. Quota compares the share with
 * the live count, and Fill takes that many places from the emitter, prepares the particles and
 * appends them to the list. PreRun and Emit both go through Fill and differ only in the ages they
 * hand out. The slots object holds the positions and the list of free indices into them, so the
 * two have to change together.
 */
#include "particles/presets/lines/field_ptcl_sys.h"

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "core/timing/smart_timing.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"

namespace zor {

ZOR_FieldPtclSys::ZOR_FieldPtclSys(const ZOR_FieldPtclSys& source)
    : ZOR_ParticleSystemCtrl(source),
      lifetime(source.lifetime),
      occupancy(source.occupancy),
      driftSpeed(source.driftSpeed) {
  // The copy gets a slots object of its own; with a shared one, two systems would fill and empty
  // the same places.
  auto* slots = new PositionSlots;
  for (const PositionSlots::Slot& s : source.emitter.slots->positions) slots->positions.push_back({s.position, nullptr});
  slots->free = source.emitter.slots->free;
  emitter.slots = TQ_SafePtr<PositionSlots>(slots);
  drift.CopyFrom(source.drift);
  drift.halfWidth.Assign(source.drift.halfWidth);
}

// Members of this class are destroyed before those of the base, so without this call the emitter
// would go while the base's list still held particles.
ZOR_FieldPtclSys::~ZOR_FieldPtclSys() { particles.Clear(); }

void ZOR_FieldPtclSys::Load(TQ_IOF_Archive& archive, uint32_t) {
  lifetime.LoadAlwaysNotifying(archive);
  occupancy.LoadNotifying(archive);
  // 12 is the size in bytes of one stored position, three floats of 4.
  const uint32_t n = archive.ReadCount(12);
  PositionSlots& slots = *emitter.slots;
  slots.positions.clear();
  slots.free.clear();
  for (uint32_t i = 0; i < n; ++i) {
    Vec3 p;
    archive.Read(p.x);
    archive.Read(p.y);
    archive.Read(p.z);
    // Free entries are indices into positions, which is why both lists were cleared above and are
    // filled in step.
    slots.free.push_back(int32_t(i));
    slots.positions.push_back({p, nullptr});
  }
  drift.LoadRaw(archive);
  drift.Recompute();
  drift.halfWidth.LoadRaw(archive);
  driftSpeed.LoadNotifying(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_FieldPtclSys::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  lifetime.Save(archive);
  occupancy.Save(archive);
  const PositionSlots& slots = *emitter.slots;
  archive.Write(uint32_t(slots.positions.size()));
  for (const PositionSlots::Slot& s : slots.positions) {
    archive.Write(s.position.x);
    archive.Write(s.position.y);
    archive.Write(s.position.z);
  }
  archive.Write(drift.value);
  archive.Write(drift.halfWidth.value);
  driftSpeed.Save(archive);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void ZOR_FieldPtclSys::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_FieldPtclSys::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_FieldPtclSys(*this));
}

int32_t ZOR_FieldPtclSys::Quota() const {
  // In single precision, as the share is stored: 10 positions at 70 % hold 7.
  const float share = float(emitter.slots->positions.size()) * occupancy.result;
  // The cast drops the fraction: 15 places at 0.5 give 7, and with 5 alive 2 are asked for.
  // Lowering the share can leave more alive than wanted; Fill then adds none and the surplus dies
  // out by age.
  return Room(int64_t(share) - int64_t(particles.Count()));
}

void ZOR_FieldPtclSys::PrepareParticle(CtrlParticle& p, float age) {
  settings.InitParticle(p, LifeRoutine(lifetime.result));
  p.params[CtrlParticle::kAge] = age;
  p.AddRoutine(IPR_Kinematic::Shared(), false);
  p.velocity = drift.RandomDirection() * driftSpeed.result;
}

void ZOR_FieldPtclSys::Fill(const std::function<float()>& age) {
  const int32_t q = Quota();
  if (q <= 0) return;
  const CtrlParticleList born = emitter.Emit(q);
  // The age is a function, not a number, so that each particle can get a different one.
  for (const auto& p : born) PrepareParticle(*p, age());
  particles.AppendShared(born);
}

// The step is not used, since the number of births depends on the places and not on time. Fill has
// already put the particles into the list, so none are returned.
CtrlParticleList ZOR_FieldPtclSys::Emit(float) {
  Fill([] { return 0.0f; });
  return {};
}

void ZOR_FieldPtclSys::PreRun() {
  particles.Clear();
  // Other timelines start empty and get their first particles, at age 0, from Emit. In a
  // continuous one with a lifetime of 4, a draw of 8192 gives an age of about 1.
  if (timing.value != ZOR_SmartTiming::kContinuous) return;
  // The first deaths spread over one lifetime.
  Fill([this] { return float(Rand()) / 32767.0f * lifetime.result; });
}

}  // namespace zor
