/*
 * Emits a set number of particles from a rectangle or a circle sector as the object becomes
 * visible. Emit gets the births due from AppearanceBirths and splashCounter, EmitCount picks the
 * emitter, and InitParticle gives life and velocity. Files with the older life model are converted
 * on loading into a life time and envelope percentages, and Save writes the current layout only.
 */
#include "particles/presets/systems/splash_ptcl_sys.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "player/render/render_context.h"

namespace zor {

ZOR_SplashPtclSys::ZOR_SplashPtclSys() = default;

ZOR_SplashPtclSys::ZOR_SplashPtclSys(const ZOR_SplashPtclSys& source)
    : ZOR_ParticleSystemCtrl(source),
      sectorEmitter(source.sectorEmitter),
      emitFromSector(source.emitFromSector),
      splashCount(source.splashCount),
      lifeTime(source.lifeTime),
      particleSpeed(source.particleSpeed),
      splashCounter(source.splashCounter) {
  // Only the rectangle of the area is carried over here, while sectorEmitter is copied whole
  // above.
  area.rect.CopyFrom(source.area.rect);
  velocityDirection.CopyFrom(source.velocityDirection);
  velocityDirection.halfWidth.Assign(source.velocityDirection.halfWidth);
}

// ---- stored form ----

void ZOR_SplashPtclSys::LoadOldLifeModel(TQ_IOF_Archive& archive) {
  settings.sizeVariance.LoadNotifying(archive);
  int32_t unused = 0;
  // The value is read just to move the archive on; without this the three times would be taken
  // from the wrong place.
  archive.Read(unused);
  uint32_t t[3] = {};
  for (uint32_t& time : t) archive.Read(time);
  int32_t onSize = 0;
  archive.Read(onSize);
  // In 64 bits: three stored times may pass 2^32 together.
  const uint64_t sum = uint64_t(t[0]) + t[1] + t[2];
  // A sum past 32 bits is held at the maximum instead of wrapping to a short life. The percentages
  // below still use the full sum.
  lifeTime.SetValue(uint32_t(std::min<uint64_t>(sum, UINT32_MAX)));
  // Three times of 0 give no life to share out: both envelopes stay flat.
  const uint32_t f1 = sum ? uint32_t(uint64_t(t[0]) * 100 / sum) : 0;
  // The envelope points are the ends of the first and second times in percent of the life, rounded
  // down: times 100, 200 and 100 give 25 and 75.
  const uint32_t f2 = sum ? uint32_t((uint64_t(t[0]) + t[1]) * 100 / sum) : 100;
  // The flag decides whether size or opacity follows the three times; the other envelope gets 0
  // and 100.
  FourScaleParams& shaped = onSize ? settings.sizeEnvelope : settings.opacityEnvelope;
  FourScaleParams& flat = onSize ? settings.opacityEnvelope : settings.sizeEnvelope;
  shaped.p1.SetValue(f1);
  shaped.p2.SetValue(f2);
  flat.p1.SetValue(0);
  flat.p2.SetValue(100);
  // With the speed set to 0 below, InitParticle computes a zero velocity whichever direction it
  // draws from this full circle.
  velocityDirection.halfWidth.value = 360;
  particleSpeed.SetValue(0);
}

void ZOR_SplashPtclSys::Load(TQ_IOF_Archive& archive, uint32_t version) {
  area.rect.Load(archive);
  sectorEmitter.point.LoadRaw(archive);
  sectorEmitter.radius.LoadRaw(archive);
  sectorEmitter.direction.LoadRaw(archive);
  sectorEmitter.width.LoadRaw(archive);
  emitFromSector.LoadRaw(archive);
  splashCount.LoadRaw(archive);
  // Both branches must leave the archive at the header of the base level, which is read next.
  if (version >= 2) {
    lifeTime.LoadNotifying(archive);
    velocityDirection.LoadRaw(archive);
    velocityDirection.Recompute();
    velocityDirection.halfWidth.LoadRaw(archive);
    particleSpeed.LoadNotifying(archive);
  } else {
    LoadOldLifeModel(archive);
  }
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_SplashPtclSys::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  area.rect.Save(archive);
  archive.Write(sectorEmitter.point.value);
  archive.Write(sectorEmitter.radius.value);
  archive.Write(sectorEmitter.direction.value);
  archive.Write(sectorEmitter.width.value);
  archive.Write(emitFromSector.value);
  archive.Write(splashCount.value);
  archive.Write(lifeTime.value);
  archive.Write(velocityDirection.value);
  archive.Write(velocityDirection.halfWidth.value);
  archive.Write(particleSpeed.value);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

// ---- life ----

void ZOR_SplashPtclSys::Attach(ZOR_ParticleSystemMech& mech) {
  settings.flags |= PtclSysSettings::kWobble;
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  const RenderContext* context = CurrentRenderContext();
  if (keepGuid || !context) return;
  const float w = context->viewSize.x, h = context->viewSize.y;
  area.rect.SetCentredRect(w, h, w / 2, h / 2, 0);
  sectorEmitter.point.SetValue({w / 2, h / 2, 0});
  // Converting a negative float to an unsigned integer is undefined, hence the lower bound of 0. A
  // view 1280 wide gives a radius of 640.
  sectorEmitter.radius.SetValue(uint32_t(std::max(w / 2, 0.0f)));
  sectorEmitter.width.SetValue(90);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_SplashPtclSys::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_SplashPtclSys(*this));
}

void ZOR_SplashPtclSys::PreRun() {
  particles.Clear();
  splashCounter = 0;
}

CtrlParticleList ZOR_SplashPtclSys::Emit(float) { return EmitCount(AppearanceBirths(splashCount.value, splashCounter)); }

CtrlParticleList ZOR_SplashPtclSys::EmitCount(int64_t n) {
  // The cast gives both choices the base type, so the reference binds to the member itself. The
  // flag is read on each call, so a change applies to the next births.
  ZOR_ImetterGeom& emitter = emitFromSector.value ? static_cast<ZOR_ImetterGeom&>(sectorEmitter) : area;
  return Adopt(emitter.Emit(Room(n)), [this](CtrlParticle& p) { InitParticle(p); });
}

void ZOR_SplashPtclSys::InitParticle(CtrlParticle& p) {
  settings.InitParticle(p, LifeRoutine(lifeTime.result));
  p.AddRoutine(IPR_Kinematic::Shared(), false);
  // The direction is drawn without regard to the birthplace, so particles from sectorEmitter need
  // not fly outward from its point.
  p.velocity = velocityDirection.RandomDirection() * particleSpeed.result;
}

}  // namespace zor
