/*
 * Sends particles straight across a quadrilateral, from random points on one edge to nearby points
 * on the opposite one. Emit takes its count from births, gives each particle its life, velocity
 * and head start, and puts it into the particle list itself, so the list it returns is empty. Load
 * and Save have to walk the same fields in the same order.
 */
#include "particles/presets/kinds/stream_ptcl_sys.h"

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "player/render/render_context.h"

namespace zor {
TQ_StreamPtclSys::TQ_StreamPtclSys() {
  particleSpeed.scale = 2.0f;
  particleSpeed.Recompute();
}

TQ_StreamPtclSys::TQ_StreamPtclSys(const TQ_StreamPtclSys& source)
    : ZOR_ParticleSystemCtrl(source),
      births(source.births),
      lifeTime(source.lifeTime),
      particleSpeed(source.particleSpeed),
      flowSpread(source.flowSpread) {
  flowQuad.CopyFrom(source.flowQuad);
}

void TQ_StreamPtclSys::Load(TQ_IOF_Archive& archive, uint32_t) {
  births.rate.LoadNotifying(archive);
  flowQuad.Load(archive);
  lifeTime.LoadNotifying(archive);
  particleSpeed.Load(archive);
  // Save writes the pair twice, so both reads are needed: without one, flowSpread and the base
  // level would be read from the wrong place.
  particleSpeed.Load(archive);
  flowSpread.LoadNotifying(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_StreamPtclSys::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(births.rate.value);
  flowQuad.Save(archive);
  archive.Write(lifeTime.value);
  particleSpeed.Save(archive);
  particleSpeed.Save(archive);
  archive.Write(flowSpread.value);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void TQ_StreamPtclSys::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  if (keepGuid) return;
  if (const RenderContext* context = CurrentRenderContext()) {
    const Vec2 v = context->viewSize;
    // A 1000 by 500 view gives a quad of 800 by 400 centred at (500, 250).
    flowQuad.SetCentredRect(0.8f * v.x, 0.8f * v.y, v.x / 2, v.y / 2, 0);
  }
}

std::unique_ptr<ZOR_ParticleSystemCtrl> TQ_StreamPtclSys::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new TQ_StreamPtclSys(*this));
}

CtrlParticleList TQ_StreamPtclSys::Emit(float step) {
  const int32_t n = Room(births.BirthCount(VisibleStep(step)));
  const Vec3 c0 = flowQuad.corners[0].value, c1 = flowQuad.corners[1].value;
  const Vec3 c2 = flowQuad.corners[2].value, c3 = flowQuad.corners[3].value;
  const float f = flowSpread.result;
  for (int32_t i = 0; i < n; ++i) {
    const float o = RandUnit();
    const Vec3 start = c2 + (c0 - c2) * o;
    // With f = 0.1, a start at o = 0.5 aims between 0.4 and 0.6 of the far edge. e is not clamped,
    // so near an end the target may lie beyond the corner.
    const float e = o + RandUniform(-f, f);
    const Vec3 target = c3 + (c1 - c3) * e;
    const Vec3 toward = target - start;
    const float length = Vec3Length(toward);
    // Two edges that meet leave no way across: the particle stays where it is born.
    const Vec3 direction = length > 0 ? toward / length : Vec3{};
    auto holder = TQ_SafePtr<CtrlParticle>::Make(start);
    CtrlParticle& p = *holder;
    particles.PushBack(holder);
    settings.InitParticle(p, LifeRoutine(lifeTime.result));
    p.AddRoutine(IPR_Kinematic::Shared(), false);
    p.velocity = direction * (particleSpeed.result * RandUniform(particleSpeed.spread.result, 1));
    // Four births in a step of 0.04 are moved on by 0, 0.01, 0.02 and 0.03, so they do not travel
    // as one clump.
    p.Step(float(i) * step / float(n));
  }
  return {};
}

}  // namespace zor
