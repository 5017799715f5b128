/*
 * Sends particles out from a point in arms and bends their paths around it. Emit first advances
 * the arms' angle, then has the centre give birth and passes each newborn to InitParticle, which
 * picks an arm and sets the starting velocity. From then on IPR_VortexVel recomputes the velocity
 * from the particle's position, so the arm chosen at birth shows only in the direction in which
 * the particle left the centre.
 */
#include "particles/presets/kinds/vortex_ptcl_sys.h"

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "player/render/render_context.h"
#include "player/render/vector_helpers.h"

namespace zor {

bool IPR_VortexVel::Apply(float, CtrlParticle& p) {
  const Vec3 d = p.position - centre.value;
  const float r = Vec3Length(d);
  // A particle still on the centre needs the velocity it was born with to get away from it;
  // dividing by r here would give no direction.
  if (!(r > 0)) return true;
  const Vec3 swirlVector = swirlDirection.value == 0 ? Vec3{d.y, -d.x, 0} : Vec3{-d.y, d.x, 0};
  // The first term has the length radial.result at any distance. With d = (100, 0, 0), radial 20,
  // swirl 0.5 and swirlDirection 0 the velocity is (20, 50, 0).
  p.velocity = d * (radial.result / r) - swirlVector * swirl.result;
  return true;
}

ZOR_VortexPtclSys::ZOR_VortexPtclSys() {
  turn.scale = 2.0f;
  turn.value = 0;
  turn.Recompute();
}

ZOR_VortexPtclSys::ZOR_VortexPtclSys(const ZOR_VortexPtclSys& source)
    : ZOR_ParticleSystemCtrl(source),
      centre(source.centre),
      births(source.births),
      radialSpeed(source.radialSpeed),
      swirl(source.swirl),
      swirlDirection(source.swirlDirection),
      arms(source.arms),
      turn(source.turn),
      turnDirection(source.turnDirection),
      travelDistance(source.travelDistance) {
  direction.CopyFrom(source.direction);
  direction.halfWidth.Assign(source.direction.halfWidth);
}

void ZOR_VortexPtclSys::Load(TQ_IOF_Archive& archive, uint32_t) {
  // The reads follow the order of the writes in Save; a field moved in one has to be moved in the
  // other.
  births.rate.LoadNotifying(archive);
  centre.point.LoadRaw(archive);
  radialSpeed.LoadNotifying(archive);
  swirl.LoadNotifying(archive);
  swirlDirection.LoadRaw(archive);
  direction.LoadRaw(archive);
  direction.Recompute();
  direction.halfWidth.LoadRaw(archive);
  arms.LoadRaw(archive);
  turn.LoadNotifying(archive);
  turnDirection.LoadRaw(archive);
  travelDistance.LoadRaw(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_VortexPtclSys::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(births.rate.value);
  archive.Write(centre.point.value);
  archive.Write(radialSpeed.value);
  archive.Write(swirl.value);
  archive.Write(swirlDirection.value);
  archive.Write(direction.value);
  archive.Write(direction.halfWidth.value);
  archive.Write(arms.value);
  archive.Write(turn.value);
  archive.Write(turnDirection.value);
  archive.Write(travelDistance.value);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void ZOR_VortexPtclSys::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  if (keepGuid) return;
  if (const RenderContext* context = CurrentRenderContext())
    centre.point.SetValue({context->viewSize.x / 2, context->viewSize.y / 2, 0});
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_VortexPtclSys::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_VortexPtclSys(*this));
}

CtrlParticleList ZOR_VortexPtclSys::Emit(float step) {
  // The turn uses the full step and only the births use the visible one, so the arms turn at the
  // same rate however many particles are born. It comes before the births so that newborns use the
  // new angle.
  turn.frameDelta = turn.result * step;
  turn.totalTime += turn.frameDelta;
  turn.lastTime = step;
  const int32_t n = Room(births.BirthCount(VisibleStep(step)));
  return Adopt(centre.Emit(n), [this](CtrlParticle& p) { InitParticle(p); });
}

void ZOR_VortexPtclSys::InitParticle(CtrlParticle& p) {
  // Life is distance over speed: 300 pixels at 60 a second last 5 seconds. It is fixed at birth,
  // so a later change of radialSpeed alters the distance covered.
  settings.InitParticle(p, LifeRoutine(float(travelDistance.value) / radialSpeed.result));
  p.AddRoutine(IPR_Kinematic::Shared(), false);
  // The routine holds references to this system's members, so the system has to outlive the
  // particles that carry it.
  p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(new IPR_VortexVel(centre.point, radialSpeed, swirl, swirlDirection)),
               false);
  // The stored width is the full opening, half to each side: direction 90 with width 30 gives 75
  // to 105.
  float lo = float(direction.value) - float(direction.halfWidth.value) / 2;
  float hi = float(direction.value) + float(direction.halfWidth.value) / 2;
  // At a turn value of 0 the angle gathered so far is left out and the arms stand at the stored
  // direction.
  if (turn.value != 0) {
    const float shift = turnDirection.value == 0 ? -turn.totalTime : turn.totalTime;
    lo += shift;
    hi += shift;
  }
  // No arms would leave the arm index undefined: one arm.
  const uint32_t armCount = arms.value ? arms.value : 1;
  const uint32_t k = uint32_t(Rand()) % armCount;
  // Three arms start at 0, 120 and 240 degrees; arm 1 with a sector of 75 to 105 sends its
  // particles between 195 and 225.
  const float base = float(k) * 360.0f / float(armCount);
  p.velocity = RandomDirectionInSector(radialSpeed.result, base + lo, base + hi);
}

}  // namespace zor
