/*
 * Sets up, steps, stores and drops the particles of one source. CreateParticle places a new
 * particle at the offset, runs InitParticle to attach its transforms and appends it, as long as
 * Room allows. UpdateParticleList then steps the list and closes the gaps left by the dead. The
 * oscillators keep pointers to the source's parameter groups, so the source must outlive its
 * particles' transforms.
 */
#include "particles/physics/particle_source.h"

#include <algorithm>
#include <cmath>

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/random.h"
#include "particles/tree/particle_prefetch.h"
#include "particles/tree/spin_transforms.h"

namespace zor {
namespace {

constexpr float kTwoPi = 6.2831855f;

// ZOR_PSGeometry_Point passes 1 and 2 as bare numbers for its scale and alpha envelopes, so a
// renumbering here has to be carried over there.
enum Channel : int32_t { kScale = 1, kAlpha = 2, kAlong = 3, kAcross = 4 };

}  // namespace

Vec3 NormalizedOrRest(const Vec3& v) {
  // The comparison keeps a zero length out of the division and also sends a NaN length to the rest
  // direction.
  const float length = Vec3Length(v);
  return length > 0 ? v / length : Vec3{0, 1, 0};
}

float FloatFmod(float a, float b) { return float(std::fmod(double(a), double(b))); }

// With fade-in end 0.2, start factor 0.5 and overall 1, a = 0.1 gives 0.5 * 0.5 + 0.5 = 0.75. For
// a within 0 to 1, a fade-in end of 0 or a fade-out start of 1 never reaches its division. If the
// two ranges overlap, the fade-in wins because it is tested first.
float EnvelopeFactor(const GeometryParams& envelope, float a) {
  const float in = envelope.g2.result, out = envelope.g3.result;
  const float start = envelope.g5.result, end = envelope.g6.result, overall = envelope.g7.result;
  if (a < in) return (a / in * (1 - start) + start) * overall;
  if (a > out) return ((1 - a) / (1 - out) * (1 - end) + end) * overall;
  return overall;
}

void DrawAtlasCell(PtclSysParticle& particle, int32_t columns, int32_t rows) {
  // The owner writes the atlas size; a texture without cells still is one.
  const int32_t c = std::max(columns, 1), r = std::max(rows, 1);
  particle.pictureCell[0] = 1.0f / float(c);
  particle.pictureCell[1] = 1.0f / float(r);
  // With 4 columns a draw of 6 picks column 2, which gives the offset 0.5 beside a cell width of
  // 0.25.
  particle.pictureCell[2] = float(Rand() % c) / float(c);
  particle.pictureCell[3] = float(Rand() % r) / float(r);
}

bool PtclTr_JitterUpdater::Apply(float, PtclSysParticle& particle) {
  if (float* v = Target(particle)) *v *= group.At(OwnRandom(particle));
  return true;
}

// Both channels are built whatever the mode is, since Apply reads the mode at each step and a
// change must also work for living particles.
PtclTr_Oscilator::PtclTr_Oscilator(int32_t channel, const HarmonicParams& group, float base, float phase)
    : group(&group),
      harmonic(channel, {&group.frequency.result, &group.amplitude.result}, base, phase),
      perlin(channel, {&group.frequency.result, &group.amplitude.result}, base) {}

bool PtclTr_Oscilator::Apply(float dt, PtclSysParticle& particle) {
  if (group->kind.value == HarmonicParams::kCosine) harmonic.Apply(dt, particle);
  if (group->kind.value == HarmonicParams::kNoise) perlin.Apply(dt, particle);
  return true;
}

ZOR_PtclSys_Geometry::ZOR_PtclSys_Geometry() {
  size.base.scale = 0.01f;
  // Recompute follows the assignments so that it works with the new factors; the same holds for
  // transparency below.
  size.base.Recompute();
  transparency.scale = -0.01f;
  transparency.offset = 1.0f;
  transparency.Recompute();
}

ZOR_PtclSys_Geometry::~ZOR_PtclSys_Geometry() { DestroySafePtrVector(particles); }

void ZOR_PtclSys_Geometry::InitParticle(PtclSysParticle& particle) { InitParticleAt(particle, nullptr); }

// The random draws run in a fixed order: atlas cell, oscillator phases, then spin. Moving a step
// changes what later steps draw from the same random sequence. A given phase starts all four
// oscillators alike and takes no draw for them.
void ZOR_PtclSys_Geometry::InitParticleAt(PtclSysParticle& p, const float* phase) {
  DrawAtlasCell(p, atlasColumns, atlasRows);
  AttachTransform<PtclTr_JitterCtrl>(p, kScale, size);
  AttachTransform<PtclTr_JitterUpdater>(p, kAlpha, transparency);
  const struct {
    int32_t channel;
    const HarmonicParams* group;
    float base;
  } oscillators[] = {{kScale, &scaleOscillator, 1.0f},
                     {kAlpha, &alphaOscillator, 1.0f},
                     {kAlong, &alongOscillator, 0.0f},
                     {kAcross, &acrossOscillator, 0.0f}};
  for (const auto& o : oscillators) {
    const float start = phase ? *phase : RandUnit() * kTwoPi;
    AttachTransform<PtclTr_Oscilator>(p, o.channel, *o.group, o.base, start);
  }
  // Maps the unit draw to a signed seed: 0.25 becomes -0.5 and 0.75 becomes 0.5.
  const float angleSeed = RandUnit() * 2 - 1;
  const float speedSeed = RandUnit();
  const float way = (Rand() & 1) ? 1.0f : -1.0f;
  AttachTransform<PtclTr_StandardSpin>(p, spin, angleSeed, speedSeed, way);
}

void ZOR_PtclSys_Geometry::ClearParticles() { DestroySafePtrVector(particles); }

// A source's list never holds more than a system may.
uint64_t ZOR_PtclSys_Geometry::Room() const {
  // The sizes are unsigned, so a full list is answered with 0 first; with a bound of 100 and 101
  // particles the subtraction would wrap to a huge number.
  const uint64_t bound = ParticleBudget::limit;
  return particles.size() >= bound ? 0 : bound - particles.size();
}

TQ_SafePtr<PtclSysParticle> ZOR_PtclSys_Geometry::CreateParticle(const TQ_SafePtr<PtclSysParticle>& parent) {
  if (Room() == 0) return TQ_SafePtr<PtclSysParticle>::Null();
  TQ_SafePtr<PtclSysParticle> p = NewChildParticle(parent);
  // The offset is set before InitParticle, so an override can use it or replace it.
  p->position = offset.value;
  InitParticle(*p);
  particles.push_back(p);
  return p;
}

bool ZOR_PtclSys_Geometry::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(name);
  archive.Write(offset.value);
  // Load reads the groups one by one in exactly this order, so a new or moved field must be
  // changed in both places.
  SaveAll(archive, scaleOscillator, alphaOscillator, size, transparency, scaleEnvelope, alphaEnvelope,
          alongOscillator, acrossOscillator, spin);
  return true;
}

void ZOR_PtclSys_Geometry::Load(TQ_IOF_Archive& archive, uint32_t) {
  archive.Read(name);
  offset.LoadRaw(archive);
  scaleOscillator.Load(archive);
  alphaOscillator.Load(archive);
  size.Load(archive);
  transparency.Load(archive);
  scaleEnvelope.Load(archive);
  alphaEnvelope.Load(archive);
  alongOscillator.Load(archive);
  acrossOscillator.Load(archive);
  spin.Load(archive);
}

bool ZOR_PtclSys_Source::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  shape.Save(archive);
  return ZOR_PtclSys_Geometry::Save(archive);
}

void ZOR_PtclSys_Source::Load(TQ_IOF_Archive& archive, uint32_t) {
  shape.Load(archive);
  ZOR_PtclSys_Geometry::Load(archive, archive.ReadLevelHeader());
}

// Compacts in place with a read index i and a write index kept. If B of A, B, C dies, C moves to
// slot 1 and the list is cut to 2.
void UpdateParticleList(ZOR_PtclSys_Geometry& source, float dt) {
  ParticleList& list = source.particles;
  size_t kept = 0;
  ParticleStepper stepper;
  for (size_t i = 0; i < list.size(); ++i) {
    PrefetchStepAhead(list, i);
    if (!stepper.Step(*list[i], dt)) {
      list[i].Release();
      continue;
    }
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
}

}  // namespace zor
