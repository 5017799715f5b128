/*
 * Emits particles at the start of a spline path and gives each the routines that carry it along
 * while it wobbles sideways. Attach tessellates the path and stores a fixed copy of the samples;
 * Emit does nothing until that copy exists. Emit works out how many are born in a step, and
 * AddRoutines sets up the wobble, the amplitude ramps and the path tracker of each one.
 */
#include "particles/presets/lines/particle_path.h"

#include "core/io/archive.h"
#include "core/random.h"
#include "particles/presets/engine/life_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/engine/value_routines.h"
#include "particles/presets/lines/path_steps.h"

namespace zor {

void ZOR_ParticlePath::Load(TQ_IOF_Archive& archive, uint32_t) {
  ReadBSplineNodeVector(archive, path.nodes);
  counter.rate.LoadNotifying(archive);
  pathSpeed.LoadNotifying(archive);
  speedSpread.LoadNotifying(archive);
  amplitude.LoadRaw(archive);
  noiseWobble.LoadRaw(archive);
  frequency.LoadNotifying(archive);
  startAmplitude.LoadNotifying(archive);
  endAmplitude.LoadNotifying(archive);
  rampInEnd.LoadNotifying(archive);
  rampOutStart.LoadNotifying(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_ParticlePath::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteBSplineNodeVector(path.nodes, archive);
  counter.rate.Save(archive);
  pathSpeed.Save(archive);
  speedSpread.Save(archive);
  amplitude.Save(archive);
  noiseWobble.Save(archive);
  frequency.Save(archive);
  startAmplitude.Save(archive);
  endAmplitude.Save(archive);
  rampInEnd.Save(archive);
  rampOutStart.Save(archive);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void ZOR_ParticlePath::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  // Bounded before the rebuild, which makes the samples from this step count.
  path.stepCount = BoundedPathSteps(path.nodes.size(), path.stepCount);
  path.Rebuild();
  // A constant copy, handed to every cursor: rebuilding `path` later does not alter the samples in
  // it.
  shared_ = std::make_shared<const CurveSamples>(path.samples);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_ParticlePath::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_ParticlePath(*this));
}

// The time one particle needs for the whole path at the plain speed: a length of 600 at speed 200
// gives 3 seconds.
float ZOR_ParticlePath::PreRunSeconds() const { return path.length / pathSpeed.result; }

// New particles go straight into `particles`, so the returned list is empty on every path. Without
// a timeline the birth count is asked for with 0.
CtrlParticleList ZOR_ParticlePath::Emit(float step) {
  if (path.nodes.size() < 2 || !shared_) return {};
  const ZOR_Timing* timeline = Timeline();
  const int32_t n = Room(counter.BirthCount((timeline ? timeline->GetValue() : 0.0f) * step));
  const Vec3 start = path.nodes.front()->value;
  for (int32_t i = 0; i < n; ++i) {
    TQ_SafePtr<CtrlParticle> p(new CtrlParticle(start));
    AddRoutines(*p);
    // Spreads the births over the step: with a step of 0.04 and 4 particles they start 0, 0.01,
    // 0.02 and 0.03 seconds along, not all in one clump.
    p->Step(float(i) * step / float(n));
    particles.PushBack(std::move(p));
  }
  return {};
}

void ZOR_ParticlePath::AddRoutines(CtrlParticle& p) {
  constexpr int kFactor = CtrlParticle::kLateralFactor;
  if (noiseWobble.value == 0) {
    // A random number of 0 gives -0.5 and 32767 gives 0.5, so particles swing to either side by
    // differing amounts; the random sign and phase keep them out of step.
    p.params[CtrlParticle::kLateral] = float(Rand()) / 32767.0f - 0.5f;
    const float sign = Rand() % 2 ? -1.0f : 1.0f;
    const float phase = float(Rand()) / 32767.0f * 6.2831855f;
    p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(new IPR_Harmonic(kFactor, phase, 0.0f, sign * frequency.result, 1.0f)),
                 true);
  } else {
    p.params[CtrlParticle::kLateral] = 1.0f;
    p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(new IPR_Perlin(p, kFactor, 1.0f, 0.0f, frequency.result)), false);
  }
  // Ramps only when the end ramp starts after the start ramp ends; otherwise
  // the wobble rises from 0 and falls back to 0.
  const bool ramps = rampOutStart.value > rampInEnd.value;
  // With a length of 400, a start ramp ending at 0.25 and an end ramp starting at 0.75, the factor
  // goes from a to 1 over 0 to 100 and from 1 to c over 300 to 400.
  const float a = ramps ? startAmplitude.result : 0.0f;
  const float c = ramps ? endAmplitude.result : 0.0f;
  const float length = path.length;
  p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(new IPR_IncrementM(kFactor, a, 1.0f, 0.0f, rampInEnd.result * length)),
               false);
  p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(
                   new IPR_IncrementM(kFactor, 1.0f, c, rampOutStart.result * length, length)),
               false);
  // The factor runs from 1 to 2 - speedSpread: a spread value of 0.8 gives 1 to 1.2, and a value
  // of 1 gives every particle the same speed.
  const float factor = 2.0f - (float(Rand()) / 32767.0f * (1.0f - speedSpread.result) + speedSpread.result);
  TQ_SafePtr<PathCursor> cursor(new PathCursor(shared_));
  // The tracker receives the addresses of this control's amplitude and speed, not their values, so
  // the control must stay in place for as long as its particles use them.
  settings.InitParticle(p, TQ_SafePtr<IPR_ConstantAge>(new IPR_PathTracker(cursor, &amplitude, &pathSpeed, factor)));
}

}  // namespace zor
