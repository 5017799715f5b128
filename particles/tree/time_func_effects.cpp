/*
 * Computes a wave from the effect clock and applies it to a particle in four ways. The base class
 * holds the settings and the phase; Wave gives the value for the moment and Amplitude its
 * strength, and each Apply combines the two into a float, an offset, a deformation or a rotation.
 * The results are multiplied or added onto what the particle already has, so several effects can
 * act together. Constructors choose the amplitude's scale, which fixes its unit for that effect.
 * In archives each class writes its header and fields before those of its base.
 */
#include "particles/tree/time_func_effects.h"

#include <cmath>

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/math/quaternion.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/noise/noise.h"
#include "core/random.h"
#include "particles/tree/matrix_product.h"

namespace zor {

namespace {
constexpr float kCycleTwoPi = 6.2831855f;

Vec3 Unit(const ZOR_SmartAngle& angle) { return {angle.direction.x, angle.direction.y, angle.direction.z}; }
}  // namespace

// ---- the time function ----

ZOR_PtclSysEffect_TimeFunc::ZOR_PtclSysEffect_TimeFunc()
    : jitter(std::make_unique<JitterValue>()),
      function(std::make_unique<TimeFuncParams>()),
      phaseMode(std::make_unique<MediaParamT<int32_t>>(0)),
      phase(std::make_unique<UINTSclaleTo<float>>(0, 0.06283186f)),
      randomPhase(RandUnit() * kCycleTwoPi) {}

// The phase must be drawn here and not copied, or the copies of one template would move in step
// even with a non-zero phaseMode.
ZOR_PtclSysEffect_TimeFunc::ZOR_PtclSysEffect_TimeFunc(const ZOR_PtclSysEffect_TimeFunc& source)
    : ZOR_ParticlSystem_Effect(source),
      jitter(source.jitter),
      function(source.function),
      phaseMode(source.phaseMode),
      phase(source.phase),
      randomPhase(RandUnit() * kCycleTwoPi) {}

float ZOR_PtclSysEffect_TimeFunc::Wave(const EffectClock& clock) const {
  // Both are in radians: a phase setting of 25 gives 25 * 0.06283186, about 1.57, a quarter of a
  // cycle.
  const float shift = phaseMode->value != 0 ? randomPhase : phase->result;
  const float x = clock.total * function->first.result + shift;
  // The noise is read at the same x as the cosine, so frequency and phase shift it likewise, but
  // it does not repeat with each cycle.
  if (function->mode.value == kNoise) return static_cast<float>(ValueNoise1D(2, x, 2.0, 0.5));
  return static_cast<float>(std::cos(static_cast<double>(x)));
}

bool ZOR_PtclSysEffect_TimeFunc::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  jitter->Save(archive);
  WriteMarker(archive);
  SaveAll(archive, function->mode, function->first, function->second, function->third, *phaseMode, *phase);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEffect_TimeFunc::Load(TQ_IOF_Archive& archive, uint32_t version) {
  jitter->Load(archive);
  SkipMarker(archive);
  function->mode.LoadRaw(archive);
  LoadChanged(archive, function->first, function->second, function->third);
  if (version >= 2) {
    phaseMode->LoadRaw(archive);
    phase->LoadNotifying(archive);
  } else {
    // Version 1 stores no phase. Setting both to zero keeps values from before the load from
    // surviving it.
    phaseMode->value = 0;
    phase->SetValue(0);
  }
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

// ---- pulsation ----

ZOR_PtclSysEffect_Pulsation::ZOR_PtclSysEffect_Pulsation() { function->third.SetValue(100); }

bool ZOR_PtclSysEffect_Pulsation::Apply(EffectClock& clock, PtclSysParticle& particle) {
  // The wave is moved from -1..1 to 0..1 first, so the float is never raised for amplitudes of 0
  // to 1. At amplitude 0.5 the factor is 1 for a wave of -1, 0.75 for 0 and 0.5 for 1.
  if (float* f = particle.FloatAt(target)) *f *= 1 - (Wave(clock) + 1) * Amplitude() / 2;
  return true;
}

bool ZOR_PtclSysEffect_Pulsation::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(target);
  return ZOR_PtclSysEffect_TimeFunc::Save(archive);
}

void ZOR_PtclSysEffect_Pulsation::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.Read(target);
  ZOR_PtclSysEffect_TimeFunc::Load(archive, archive.ReadLevelHeader());
}

// ---- vibration ----

ZOR_PtclSysEffect_Vibration::ZOR_PtclSysEffect_Vibration() : direction(std::make_unique<ZOR_SmartAngle>(90)) {
  // The amplitude setting is taken as a distance, one to one. Recompute is needed because `result`
  // was worked out with the former scale.
  function->second.scale = 1.0f;
  function->second.Recompute();
}

// The direction is shared through its pointer, but the mode is copied by value: changing it on the
// template later does not reach this copy.
ZOR_PtclSysEffect_Vibration::ZOR_PtclSysEffect_Vibration(const ZOR_PtclSysEffect_Vibration& source)
    : ZOR_PtclSysEffect_TimeFunc(source), direction(source.direction), directionMode(source.directionMode.value) {}

bool ZOR_PtclSysEffect_Vibration::Apply(EffectClock& clock, PtclSysParticle& particle) {
  Vec3 d = Unit(*direction);
  if (directionMode.value == kTurnsWithParticle) {
    // A matrix that does not decompose (its scale may have pulsed to 0)
    // leaves the direction unturned.
    Vec3 scale, translation;
    Quat turn{};
    // Takes only the rotation out of the matrix, so the particle's scale and place do not alter
    // the length of the shake.
    if (MatrixDecompose(particle.stepStartMatrix, scale, turn, translation))
      d = Vec3TransformCoord(d, MatrixRotationQuaternion(turn));
  }
  particle.translationOffset = particle.translationOffset + d * (Wave(clock) * Amplitude());
  return true;
}

bool ZOR_PtclSysEffect_Vibration::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  direction->Save(archive);
  directionMode.Save(archive);
  return ZOR_PtclSysEffect_TimeFunc::Save(archive);
}

void ZOR_PtclSysEffect_Vibration::Load(TQ_IOF_Archive& archive, uint32_t version) {
  direction->LoadNotifying(archive);
  // Version 1 has no mode, and its direction stays unturned.
  directionMode.value = 0;
  if (version >= 2) directionMode.LoadRaw(archive);
  ZOR_PtclSysEffect_TimeFunc::Load(archive, archive.ReadLevelHeader());
}

// ---- deformation ----

ZOR_PtclSysEffect_Deformation::ZOR_PtclSysEffect_Deformation() {
  // Replaces the scale of 1 that the vibration's constructor has just set: the setting is now a
  // percentage, 50 giving 0.5.
  function->second.scale = 0.01f;
  function->second.Recompute();
}

bool ZOR_PtclSysEffect_Deformation::Apply(EffectClock& clock, PtclSysParticle& particle) {
  // At amplitude 0.5 the factor runs from 0.5 to 1.5. Above 1 it can pass below zero and mirror
  // the particle.
  const Matrix stretch = MatrixScaling(Wave(clock) * Amplitude() + 1, 1, 1);
  // Turns the direction onto the x axis, stretches there and turns back. The transpose serves as
  // the inverse because the matrix is a pure rotation. directionMode plays no part here.
  const Matrix m = Product(Product(direction->rotationTransposed, stretch), direction->rotation);
  particle.deformation = Product(particle.deformation, m);
  return true;
}

bool ZOR_PtclSysEffect_Deformation::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSysEffect_Vibration::Save(archive);
}

void ZOR_PtclSysEffect_Deformation::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSysEffect_Vibration::Load(archive, archive.ReadLevelHeader());
}

// ---- swinging ----

ZOR_PtclSysEffect_Swinging::ZOR_PtclSysEffect_Swinging() {
  // A setting of 100 gives 180 degrees to either side.
  function->second.scale = 1.8f;
  function->second.Recompute();
}

bool ZOR_PtclSysEffect_Swinging::Apply(EffectClock& clock, PtclSysParticle& particle) {
  const float degrees = Wave(clock) * Amplitude();
  // Degrees to radians: 90 becomes about 1.57.
  particle.rotation = Product(particle.rotation, MatrixRotationZ(degrees * kCycleTwoPi / 360));
  return true;
}

bool ZOR_PtclSysEffect_Swinging::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PtclSysEffect_TimeFunc::Save(archive);
}

void ZOR_PtclSysEffect_Swinging::Load(TQ_IOF_Archive& archive, uint32_t) {
  ZOR_PtclSysEffect_TimeFunc::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
