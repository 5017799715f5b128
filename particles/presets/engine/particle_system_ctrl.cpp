/*
 * Takes a particle system from its stored form to the drawn frame. CreateRenderObject clones it
 * into a mech, attaches the two and warms the clone up with PreRun; from then on Update advances
 * the parameters, simulates a step and builds the quads that Render draws through the same mech.
 * Births are capped by Room, whose birthRoom_ PreRun tightens while it runs and lifts again at the
 * end.
 */
#include "particles/presets/engine/particle_system_ctrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/io/archive.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "player/render/slide_renderer.h"

namespace zor {

ZOR_ParticleSystemCtrl::ZOR_ParticleSystemCtrl() {
  speed.scale = 0.01f;
  speed.value = 100;
  speed.Recompute();
}

ZOR_ParticleSystemCtrl::ZOR_ParticleSystemCtrl(const ZOR_ParticleSystemCtrl& source)
    : TQ_ABObj_Constructor(source), settings(source.settings), speed(source.speed) {}

ZOR_ParticleSystemCtrl::~ZOR_ParticleSystemCtrl() {
  // Callbacks go first, so that OnAtlasChanged cannot reach a system being torn down; the
  // particles go while speed, which their routines may point to, still exists.
  callbacks_.Clear();
  particles.Clear();
  life_.Release();
}

// ---- stored form ----

void ZOR_ParticleSystemCtrl::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version <= 4) {
    LoadFlat(archive, version);
  } else {
    settings.LoadBlock(archive);
    speed.LoadNotifying(archive);
  }
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
}

void ZOR_ParticleSystemCtrl::LoadFlat(TQ_IOF_Archive& archive, uint32_t version) {
  TQ_NamedFileLinkData& set = settings.spriteLinks.value;
  ReadImageLinks(archive, set.links);
  if (!set.links.empty()) {
    set.mainPath = set.links.front()->path;
    set.mainId = set.links.front()->id;
  }
  int32_t shape = -1;
  if (version >= 3) {
    const uint32_t count = archive.ReadCount(4);
    for (uint32_t i = 0; i < count; ++i) {
      int32_t value = 0;
      archive.Read(value);
      // Only the first shape counts, but the whole list is read so that the archive stands at the
      // next field. An empty list leaves shape at -1 and the sprite name as it was.
      if (i == 0) shape = value;
    }
  } else {
    archive.Read(shape);
  }
  if (shape >= 0 && shape < int32_t(std::size(kShapeNames)))
    settings.spriteName.SetValue(zor_string(kShapeNames[size_t(shape)]));
  ReadFileLink(archive, settings.effectLink);
  settings.frameSpeed.LoadNotifying(archive);
  settings.particleSize.LoadRaw(archive);
  uint32_t first = 0;
  archive.Read(first);
  std::vector<uint32_t>& colours = settings.colours.colours.value;
  if (colours.empty()) colours.push_back(first);
  else colours[0] = first;
  settings.colours.transparency.LoadNotifying(archive);
  if (version >= 2) {
    settings.framesBackward.LoadRaw(archive);
    settings.mirrorVertically.LoadRaw(archive);
    settings.mirrorHorizontally.LoadRaw(archive);
  }
  if (version == 4) speed.LoadNotifying(archive);
}

bool ZOR_ParticleSystemCtrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  settings.SaveBlock(archive);
  speed.Save(archive);
  return TQ_ABObj_Constructor::Save(archive);
}

// ---- life ----

std::unique_ptr<TQ_ABObj> ZOR_ParticleSystemCtrl::CreateRenderObject() const {
  std::unique_ptr<ZOR_ParticleSystemCtrl> copy = Clone();
  ZOR_ParticleSystemCtrl& system = *copy;
  auto mech = std::make_unique<ZOR_ParticleSystemMech>(std::move(copy));
  // The reference outlives the move of copy, which hands over the pointer and not the object.
  system.Attach(*mech);
  system.PreRun();
  return mech;
}

void ZOR_ParticleSystemCtrl::Attach(ZOR_ParticleSystemMech& mech) {
  mech_ = &mech;
  settings.ResolveTextures();
  settings.BindEffects();
  callbacks_.Connect(&ZOR_ParticleSystemCtrl::OnAtlasChanged, &settings.spriteLinks);
}

void ZOR_ParticleSystemCtrl::OnAtlasChanged() {
  settings.ResolveTextures();
  // Cells picked from the previous atlas no longer fit, so the living particles pick again.
  for (const auto& p : particles) settings.PickAtlasCell(*p);
}

int32_t ZOR_ParticleSystemCtrl::UsesScreenGlow() const { return settings.ScreenGlowPasses(); }

void ZOR_ParticleSystemCtrl::Update(float t) {
  speed.Advance(t);
  settings.Advance(t);
  Simulate(speed.frameDelta);
  if (mech_) settings.BuildQuads(particles, *mech_, settings.particleSize.value, 0);
}

size_t ZOR_ParticleSystemCtrl::Simulate(float step) {
  particles.StepAll(step);
  const CtrlParticleList born = Emit(step);
  const size_t n = born.Count();
  // Births are spread over the step: with step 0.04 and four newborns they advance by 0, 0.01,
  // 0.02 and 0.03. Elders have stepped before Emit, so newborns get only this share.
  for (size_t i = 0; i < n; ++i) born[i].Step(float(i) * step / float(n));
  return n;
}

int32_t ZOR_ParticleSystemCtrl::Room(int64_t n) const {
  // With a liveLimit of 1000 and 990 alive, a request for 25 gets 10, or fewer if birthRoom_ is
  // tighter; a full system gives 0.
  const int64_t room = std::min(int64_t(liveLimit) - int64_t(particles.Count()), birthRoom_);
  return int32_t(std::clamp<int64_t>(n, 0, std::max<int64_t>(room, 0)));
}

int64_t ZOR_ParticleSystemCtrl::AppearanceBirths(uint32_t count, int64_t& fired) const {
  const ZOR_Timing* timeline = Timeline();
  if (!timeline) return 0;
  if (timeline->GetState() == kStateHidden) fired = 0;
  // Pays out the difference to what was already fired: count 50 at timeline value 0.5 with 20
  // fired gives 5. A timeline running back makes this negative, which yields no births and leaves
  // fired alone.
  const double due = std::trunc(double(float(count) * timeline->GetValue()) - double(fired));
  // Beyond the count itself nothing is ever due; the bound keeps the sum in range.
  const int64_t c = due > 0 ? int64_t(std::min(due, double(UINT32_MAX))) : 0;
  fired += c;
  return c;
}

TQ_SafePtr<IPR_ConstantAge> ZOR_ParticleSystemCtrl::LifeRoutine(float seconds) {
  // Consecutive births with the same lifetime share one routine. Comparing bits lets even a NaN
  // lifetime match itself; a replaced routine lives on in the particles that hold it.
  if (!life_ || std::memcmp(&life_->lifetime, &seconds, sizeof seconds) != 0)
    life_ = TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(seconds));
  return life_;
}

float ZOR_ParticleSystemCtrl::VisibleStep(float step) const {
  const ZOR_Timing* timeline = Timeline();
  return timeline ? step * timeline->GetValue() : 0.0f;
}

void ZOR_ParticleSystemCtrl::PreRun() {
  if (timing.value != ZOR_SmartTiming::kContinuous) {
    particles.Clear();
    return;
  }
  float t = 0.0f;
  preRunWork = 0;
  preRunSteps = 0;
  const uint64_t bound = kPreRunFullSystems * liveLimit;
  // The step work of a newborn: as much as its elders' on average, and
  // before there are any, as much as the dearest particle's.
  uint64_t newborn = kPreRunNewbornWork;
  while (preRunWork < bound) {
    // Asked anew each turn, since the length may change as the simulation runs.
    const float seconds = PreRunSeconds();
    // A warm-up of no finite length (a path walked at speed 0) has none.
    if (!std::isfinite(seconds) || !(seconds > t)) break;
    const uint64_t birth = kPreRunBirthWork + kPreRunBirthRoutineWork * newborn;
    // The + 1 leaves room for at least one birth, so the bound may be overshot slightly: 1000
    // units left at 300 a birth allow 4.
    birthRoom_ = int64_t((bound - preRunWork) / birth) + 1;
    const size_t births = PreRunStep(kPreRunStep);
    t += kPreRunStep;
    ++preRunSteps;
    const uint64_t stepped = particles.StepWork();
    // Rounded up, so 10 units over 4 particles count as 3 each; with none alive the last estimate
    // stands.
    if (const uint64_t live = particles.Count(); live > 0) newborn = (stepped + live - 1) / live;
    preRunWork += stepped + births * (kPreRunBirthWork + kPreRunBirthRoutineWork * newborn) + kPreRunStepWork;
  }
  // From here on only liveLimit caps the births.
  birthRoom_ = INT64_MAX;
}

void ZOR_ParticleSystemCtrl::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  if (!mech_) return;
  if (settings.ScreenGlowPasses() > 0) renderer.SwitchPass(passCounter, false);
  settings.RenderBlend(*mech_, 0, renderer);
}

}  // namespace zor
