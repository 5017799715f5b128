/*
 * Fires a set number of particles from one point into a sector of directions as the object becomes
 * visible. Emit gets the births due from AppearanceBirths and burstCounter, EmitCount creates them
 * at burstPoint, and InitParticle gives them life, place and velocity. Load turns older layouts
 * into the current fields and settings, while Save writes the current layout only, so the two must
 * change together.
 */
#include "particles/presets/systems/burst_ptcl_sys.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "player/render/render_context.h"
#include "player/render/vector_helpers.h"

namespace zor {
namespace {

constexpr float kBurstRadians = 3.1415927f / 180.0f;


}  // namespace

ZOR_BurstPtclSys::ZOR_BurstPtclSys() = default;

ZOR_BurstPtclSys::ZOR_BurstPtclSys(const ZOR_BurstPtclSys& source)
    : ZOR_ParticleSystemCtrl(source),
      burstPoint(source.burstPoint),
      burstCount(source.burstCount),
      particleSpeed(source.particleSpeed),
      travelDistance(source.travelDistance),
      depthSpread(source.depthSpread),
      focusMode(source.focusMode),
      birthRadius(source.birthRadius),
      burstCounter(source.burstCounter) {
  // The angle and its width slot are copied by separate calls; dropping the second would lose the
  // opening.
  direction.CopyFrom(source.direction);
  direction.halfWidth.Assign(source.direction.halfWidth);
}

// ---- stored form ----

void ZOR_BurstPtclSys::LoadPoint(TQ_IOF_Archive& archive) { burstPoint.point.LoadRaw(archive); }

void ZOR_BurstPtclSys::LoadMotion(TQ_IOF_Archive& archive) {
  particleSpeed.LoadNotifying(archive);
  travelDistance.LoadRaw(archive);
  depthSpread.LoadRaw(archive);
  direction.LoadRaw(archive);
  // ScreenDirection reads the vector derived from the angle, so it is refreshed after the raw
  // read.
  direction.Recompute();
  direction.halfWidth.LoadRaw(archive);
}

void ZOR_BurstPtclSys::LoadLegacyLaunch(TQ_IOF_Archive& archive) {
  settings.launchSpeed.LoadNotifying(archive);
  int32_t up = 0;
  archive.Read(up);
  settings.launchMode.value = up ? 2 : 1;
  settings.flags |= PtclSysSettings::kVerticalLaunch;
}

void ZOR_BurstPtclSys::ApplyLegacyEnvelopes() {
  settings.sizeEnvelope.p1.SetValue(0);
  settings.sizeEnvelope.p2.SetValue(100);
  settings.opacityEnvelope.p1.SetValue(10);
  settings.opacityEnvelope.p2.SetValue(60);
}

// The stored order decides the order of these reads. Version 3 reads the launch and the focus
// fields; version 1 reads the launch, sets the old envelopes and leaves focusMode and birthRadius
// as they were.
void ZOR_BurstPtclSys::Load(TQ_IOF_Archive& archive, uint32_t version) {
  LoadPoint(archive);
  burstCount.LoadRaw(archive);
  LoadMotion(archive);
  if (version <= 3) LoadLegacyLaunch(archive);
  if (version >= 2) {
    focusMode.LoadRaw(archive);
    birthRadius.LoadRaw(archive);
  }
  if (version <= 2) ApplyLegacyEnvelopes();
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_BurstPtclSys::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(burstPoint.point.value);
  archive.Write(burstCount.value);
  archive.Write(particleSpeed.value);
  archive.Write(travelDistance.value);
  archive.Write(depthSpread.value);
  archive.Write(direction.value);
  archive.Write(direction.halfWidth.value);
  archive.Write(focusMode.value);
  archive.Write(birthRadius.value);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

// ---- life ----

void ZOR_BurstPtclSys::Attach(ZOR_ParticleSystemMech& mech) {
  settings.flags |= PtclSysSettings::kWobble;
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  if (keepGuid) return;
  // A view of 1920 by 1080 puts the point at (960, 540, 0). With keepGuid set, or without a render
  // context, the point stays as it is.
  if (const RenderContext* context = CurrentRenderContext())
    burstPoint.point.SetValue({context->viewSize.x / 2, context->viewSize.y / 2, 0});
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_BurstPtclSys::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_BurstPtclSys(*this));
}

void ZOR_BurstPtclSys::PreRun() {
  particles.Clear();
  burstCounter = 0;
}

CtrlParticleList ZOR_BurstPtclSys::Emit(float) { return EmitCount(AppearanceBirths(burstCount.value, burstCounter)); }

CtrlParticleList ZOR_BurstPtclSys::EmitCount(int64_t n) {
  return Adopt(burstPoint.Emit(Room(n)), [this](CtrlParticle& p) { InitParticle(p); });
}

Vec3 ZOR_BurstPtclSys::ScreenDirection() const { return {direction.direction.x, -direction.direction.y, direction.direction.z}; }

void ZOR_BurstPtclSys::InitParticle(CtrlParticle& p) {
  // The life is the time needed to cover the travel distance: 400 pixels at 200 pixels per second
  // last 2 seconds.
  const float life = float(travelDistance.value) / particleSpeed.result;
  settings.InitParticle(p, LifeRoutine(life));
  p.AddRoutine(IPR_Kinematic::Shared(), false);
  const float a = float(direction.value), w = float(direction.halfWidth.value);
  // The width slot holds the whole opening, so half goes to either side: angle 90 and width 60
  // give 60 to 120 degrees.
  const float lo = a - w / 2, hi = a + w / 2;
  const float radius = float(birthRadius.value);
  if (focusMode.value == 0) {
    p.velocity = depthSpread.value ? RandomDirectionInSector3D(1, lo, hi) : RandomDirectionInSector(1, lo, hi);
    // The velocity still has length 1 here, so the particle starts at most birthRadius out along
    // its own path. Scaling by the speed first would stretch that offset.
    p.position += p.velocity * RandUniform(0, radius);
  } else {
    const Vec3 r = depthSpread.value ? RandomDirectionInSector3D(1, 0, 360) : RandomDirectionInSector(1, 0, 360);
    p.position += r * RandUniform(0, radius);
    const Vec3 d = ScreenDirection();
    p.velocity = d;
    // A width of 0 would make the sine below 0, and a radius of 0 leaves nothing to converge, so
    // both keep the common direction.
    if (w != 0 && radius != 0) {
      // The focus lies where a circle of the birth radius is seen under the opening: radius 50 and
      // width 60 give 50 / sin 30 = 100 pixels along the direction.
      const float g = radius / std::sin(w / 2 * kBurstRadians);
      const Vec3 aim = burstPoint.point.value + d * g - p.position;
      // A particle born on the focus point itself has no way to it: it keeps the direction.
      if (Vec3Length(aim) > 0) p.velocity = Vec3Normalize(aim);
    }
  }
  p.velocity *= particleSpeed.result;
  p.params[CtrlParticle::kRandomB] = 0;
}

}  // namespace zor
