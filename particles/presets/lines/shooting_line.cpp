/*
 * Shoots heads along a path and draws a ribbon behind each. Emit creates a head together with a
 * ShootingStreak, whose front and back particles mark the ends of the ribbon; the ages of these
 * ends are distances along the path. Update moves the fronts, derives each back from its front,
 * drops streaks that have left the path and has WriteStreak fill buffer 1. `samples` and `walker`
 * describe the same tessellation and are replaced together by ResamplePath, which Attach calls.
 */
#include "particles/presets/lines/shooting_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "core/timing/smart_timing.h"
#include "particles/presets/engine/envelope.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/engine/value_routines.h"
#include "particles/presets/lines/path_steps.h"
#include "player/render/slide_renderer.h"

namespace zor {

ZOR_ShootingLine::ZOR_ShootingLine() {
  counter.minInterval.value = 0.5f;
  counter.maxInterval.value = 1.5f;
}

// Written out because streak_walker_ must not be copied: it holds raw pointers to its own routines
// and was given the address of the source's `spread`. Left out here, it is built anew from its
// default initialiser with this object's `spread`. A new field has to be added to this list to
// survive Clone.
ZOR_ShootingLine::ZOR_ShootingLine(const ZOR_ShootingLine& source)
    : ZOR_ParticleSystemCtrl(source),
      path(source.path),
      line(source.line),
      counter(source.counter),
      headSpeed(source.headSpeed),
      spread(source.spread),
      tailLength(source.tailLength),
      widthParams(source.widthParams),
      wobbleFrequency(source.wobbleFrequency),
      showHeads(source.showHeads),
      storedValue1(source.storedValue1),
      storedValue2(source.storedValue2),
      samples(source.samples),
      walker(source.walker),
      streaks(source.streaks) {}

// ---- stored form ----

void ZOR_ShootingLine::Load(TQ_IOF_Archive& archive, uint32_t version) {
  ReadBSplineNodeVector(archive, path.nodes);
  line.LoadBlock(archive);
  counter.minInterval.LoadRaw(archive);
  counter.maxInterval.LoadRaw(archive);
  headSpeed.LoadNotifying(archive);
  spread.LoadRaw(archive);
  tailLength.LoadRaw(archive);
  widthParams.Load(archive);
  wobbleFrequency.LoadNotifying(archive);
  showHeads.LoadRaw(archive);
  storedValue1.LoadRaw(archive);
  storedValue2.LoadRaw(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
  // The exchange needs both blocks, so it waits until the base level has been read.
  if (version <= 1) ExchangeSettings(line, settings);
}

bool ZOR_ShootingLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteBSplineNodeVector(path.nodes, archive);
  line.SaveBlock(archive);
  counter.minInterval.Save(archive);
  counter.maxInterval.Save(archive);
  headSpeed.Save(archive);
  spread.Save(archive);
  tailLength.Save(archive);
  widthParams.Save(archive);
  wobbleFrequency.Save(archive);
  showHeads.Save(archive);
  storedValue1.Save(archive);
  storedValue2.Save(archive);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

// ---- life ----

int32_t ZOR_ShootingLine::UsesScreenGlow() const { return line.Passes() + HeadPasses(settings, showHeads.value); }

void ZOR_ShootingLine::PrepareAhead() { PrepareLineAhead(settings, showHeads.value, line); }

void ZOR_ShootingLine::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(2);
  line.ResolveTextures();
  line.PrepareDevice();
  path.stepCount = BoundedPathSteps(path.nodes.size(), path.stepCount);
  path.Rebuild();
  ResamplePath();
}

void ZOR_ShootingLine::ResamplePath() {
  // Long paths get fewer than kSteps samples per segment: 20001 nodes make 20000 segments, and
  // 1048576 / 20000 leaves 52.
  samples = path.Tessellate(BoundedPathSteps(path.nodes.size(), kSteps), false);
  walker = TQ_SafePtr<PathCursor>(new PathCursor(samples));
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_ShootingLine::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_ShootingLine(*this));
}

// A path of 600 pixels at 300 pixels per second gives 2 seconds.
float ZOR_ShootingLine::PreRunSeconds() const { return PathLength() / headSpeed.result; }

// Streak ends are not in `particles`, so the fronts are stepped by hand. The backs need nothing
// here, since Update sets their age from the front.
size_t ZOR_ShootingLine::PreRunStep(float step) {
  const size_t born = Simulate(step);
  for (const ShootingStreak& s : streaks) s.front->Step(step);
  return born;
}

CtrlParticleList ZOR_ShootingLine::Emit(float step) {
  if (path.nodes.size() < 2 || !walker) return {};
  const ZOR_Timing* timeline = Timeline();
  const int32_t due = counter.BirthCount((timeline ? timeline->GetValue() : 0.0f) * step);
  // A birth is three particles, the head and its streak's two ends, and all
  // of them share the bound of live particles.
  const int64_t live = int64_t(particles.Count()) + 2 * int64_t(streaks.size());
  // With a limit of 1000, 400 heads and 150 streaks count as 700 live particles, which leaves room
  // for 300 / 3 = 100 births.
  const int64_t room = std::max<int64_t>(int64_t(liveLimit) - live, 0) / 3;
  const int32_t n = int32_t(std::min<int64_t>(Room(due), room));
  const Vec3 start = path.nodes.front()->value;
  for (int32_t i = 0; i < n; ++i) {
    TQ_SafePtr<CtrlParticle> head(new CtrlParticle(start));
    const float phase = float(Rand()) / 32767.0f * 6.2831855f;
    EmitStreak(phase, *head);
    // The head takes its first step here; the front of its streak takes its own in Update or
    // PreRunStep.
    head->Step(step);
    particles.PushBack(head);
  }
  return {};
}

void ZOR_ShootingLine::AddPathRoutines(CtrlParticle& p, float phase) const {
  p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(
                   new IPR_Harmonic(CtrlParticle::kLateralFactor, phase, 0.0f, wobbleFrequency.result, 1.0f)),
               true);
  p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(new IPR_PathPoint(walker, &spread)), false);
}

// Members are initialised in the order they are declared, so the raw pointers are set before the
// handles take them over. The raw pointers remain so that Start can change phase, frequency and
// path without making new routines.
ZOR_ShootingLine::StreakWalker::StreakWalker(const MediaParamT<uint32_t>* spread)
    : wobble(new IPR_Harmonic(CtrlParticle::kLateralFactor, 0.0f, 0.0f, 0.0f, 1.0f)),
      place(new IPR_IndexedPathPoint(TQ_SafePtr<PathCursor>::Null(), spread)),
      wobbleRoutine(wobble),
      placeRoutine(place) {}

// Starts one sample past the back, because the back itself is the ribbon's first section. Index,
// lateral factor and routines are set after InitAt, which resets the particle.
CtrlParticle& ZOR_ShootingLine::StreakWalker::Start(const CtrlParticle& back, float phase, float frequency,
                                                    const TQ_SafePtr<PathCursor>& path) {
  particle.InitAt(Vec3{});
  particle.pathIndex = back.pathIndex + 1;
  particle.params[CtrlParticle::kLateral] = back.params[CtrlParticle::kLateral];
  wobble->phase = phase;
  wobble->frequency = frequency;
  place->path = path;
  particle.AddRoutine(wobbleRoutine, true);
  particle.AddRoutine(placeRoutine, false);
  return particle;
}

void ZOR_ShootingLine::EmitStreak(float phase, CtrlParticle& head) {
  // Maps a Rand() of 0 to -1 and of 32767 to 1. Both streak ends receive the same factor and phase
  // as the head, so that the ribbon follows the head's wobble.
  head.params[CtrlParticle::kLateral] = float(Rand()) / 32767.0f * 2 - 1;
  settings.InitParticle(head, TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstPath(walker, &headSpeed)));
  AddPathRoutines(head, phase);
  ShootingStreak streak;
  streak.front = TQ_SafePtr<CtrlParticle>(new CtrlParticle(Vec3{}));
  streak.back = TQ_SafePtr<CtrlParticle>(new CtrlParticle(Vec3{}));
  streak.phase = phase;
  for (CtrlParticle* end : {streak.front.Get(), streak.back.Get()})
    end->params[CtrlParticle::kLateral] = head.params[CtrlParticle::kLateral];
  // The front has no distance limit: it must run on past the path's end until the tail has left
  // the path too. The back gets no life routine, as Update writes its age.
  streak.front->SetLifeRoutine(TQ_SafePtr<IPR_ConstantAge>(
      new IPR_ConstDistance(std::numeric_limits<float>::infinity(), &headSpeed)));
  AddPathRoutines(*streak.front, phase);
  AddPathRoutines(*streak.back, phase);
  streaks.push_back(std::move(streak));
}

// With a tail of 200 and the front at 500, a particle at 450 lies at 0.75. A young streak whose
// front is at 50 has its back at 0, also 0.75, so it shows just the leading part of the envelopes.
float ZOR_ShootingLine::StreakPosition(const CtrlParticle& p, const CtrlParticle& front) const {
  const float tail = float(tailLength.value);
  return tail > 0 ? 1.0f - (front.Age() - p.Age()) / tail : 1.0f;
}

LineSection ZOR_ShootingLine::SectionAt(const CtrlParticle& p, const CtrlParticle& front, float repeat) const {
  LineSection s;
  s.position = p.position;
  s.tangent = Vec3Normalize(p.velocity);
  line.Colour(s, Envelope(StreakPosition(p, front), line.opacityEnvelope, line.OpacityByte()));
  // v comes from the distance along the path, not from the front, so the texture stays in place on
  // the path while the streak moves over it.
  s.v = LineSettings::RepeatV(p.Age(), repeat);
  return s;
}

void ZOR_ShootingLine::Update(float t) {
  speed.Advance(t);
  settings.Advance(t);
  const float step = speed.frameDelta;
  Simulate(step);
  ZOR_ParticleSystemMech* mech = Mech();
  if (mech) settings.BuildQuads(particles, *mech, settings.particleSize.value, 0);

  const float length = PathLength();
  const float tail = float(tailLength.value);
  uint64_t quads = 0;
  std::erase_if(streaks, [&](const ShootingStreak& s) {
    s.front->Step(step);
    // On a path of 400 with a tail of 200, a front at 550 puts the back at 350 and the streak
    // stays; at 650 the back would be at 450 and the streak is removed.
    const float backAge = std::max(0.0f, s.front->Age() - tail);
    if (backAge > length) return true;
    s.back->params[CtrlParticle::kAge] = backAge;
    // A step of zero runs the routines for the age just set without adding to it.
    s.back->Step(0);
    // One quad for each sample after the back up to the front's index, and one to close: a back on
    // 3 and a front on 7 give four quads for samples 4 to 7 plus the last, 5. WriteStreak must not
    // need more than this.
    quads += uint64_t(std::max(s.front->pathIndex - s.back->pathIndex + 1, 1));
    return false;
  });
  // A streak without a tail has no length to show.
  if (tail <= 0) quads = 0;
  // Streak quads share the bound of live particles: a path of many samples
  // times many streaks would otherwise ask for a buffer beyond any file's size.
  const uint32_t total = uint32_t(std::min<uint64_t>(quads, kMaxLiveParticles));
  if (!mech || mech->BufferCount() < 2 || !mech->PrepareBuffer(1, total) || total == 0) return;
  ParticleQuads& buffer = *mech->Buffer(1);
  const std::span<SpriteVertex> vertices = buffer.Lock();
  if (vertices.empty()) return;
  const float repeat = line.Repeat(float(widthParams.width.value));
  uint32_t written = 0;
  for (const ShootingStreak& s : streaks) {
    // WriteStreak writes its closing quad in any case, so it must not be called with no room left.
    if (written >= total) break;
    written += WriteStreak(s, &vertices[4 * size_t(written)], total - written, repeat);
  }
  buffer.Unlock();
  buffer.SetCount(written);
}

// Runs from the back over the samples in between to the front. BuildStreakRibbonB writes the quads
// that end on a sample, BuildStreakRibbonA the closing one, for which the loop keeps one place of
// `room` free.
uint32_t ZOR_ShootingLine::WriteStreak(const ShootingStreak& s, SpriteVertex* quad, uint32_t room,
                                       float repeat) {
  const CtrlParticle& front = *s.front;
  const CtrlParticle& back = *s.back;
  const float length = PathLength();
  const int32_t n = int32_t(samples.size());
  CtrlParticle& cur = streak_walker_.Start(back, s.phase, wobbleFrequency.result, walker);
  auto widthOf = [&](const CtrlParticle& p) { return widthParams.At(StreakPosition(p, front)); };
  // A section not yet valid takes its direction from the chord to the next one, so it can be
  // completed only when that one is known.
  auto complete = [&](LineSection& previous, const LineSection& next, float width) {
    if (previous.valid != 0) return;
    previous.tangent = Vec3Normalize(next.position - previous.position);
    SetEdges(previous, width * 0.5f);
  };
  LineSection previous = SectionAt(back, front, repeat);
  const float backWidth = widthOf(back);
  uint32_t written = 0;
  while (cur.pathIndex <= front.pathIndex && written + 1 < room) {
    const int32_t i = cur.pathIndex;
    // The distance to sample i is held by the sample before it: index 3 reads samples[2]. Index 0
    // is the start, at distance 0, and indices past the last sample are held to it.
    const float at = i <= 0 || n < 2 ? 0.0f : samples[size_t(std::min(i, n - 1) - 1)].cumulativeLength;
    cur.params[CtrlParticle::kAge] = std::min(at, length);
    cur.Step(0);
    LineSection next = SectionAt(cur, front, repeat);
    complete(previous, next, written == 0 ? backWidth : widthOf(cur));
    BuildStreakRibbonB(quad + 4 * size_t(written), previous, widthOf(cur), next);
    previous = next;
    cur.pathIndex += 1;
    ++written;
  }
  // The streak ends at its front, or at the path's end once the front passed it.
  const CtrlParticle* end = &front;
  // With a path of 400 and a front at 450, the ribbon stops at 400. That end still measures its
  // place from the real front, so with a tail of 200 it has position 0.75, and the envelopes run
  // off the path instead of being squeezed.
  if (!(length > front.Age())) {
    cur.pathIndex = n - 1;
    cur.params[CtrlParticle::kAge] = length;
    cur.Step(0);
    end = &cur;
  }
  LineSection last = SectionAt(*end, front, repeat);
  complete(previous, last, written == 0 ? backWidth : widthOf(cur));
  // No section follows the last one to give it a chord, so it takes over the direction before it.
  last.tangent = previous.tangent;
  BuildStreakRibbonA(quad + 4 * size_t(written), previous, widthOf(*end), last);
  return written + 1;
}

void ZOR_ShootingLine::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  ZOR_ParticleSystemMech* mech = Mech();
  if (!mech) return;
  // The ribbons are drawn first, so the heads lie over them.
  line.RenderLines(*mech, 1, renderer, passCounter);
  if (showHeads.value == 0) return;
  if (settings.ScreenGlowPasses() > 0) renderer.SwitchPass(passCounter, true);
  settings.RenderBlend(*mech, 0, renderer);
}

}  // namespace zor
