/*
 * Each Emit steps the live drops, sorts them by top edge, lets touching pairs start to merge and
 * only then adds births. InitDrop gives a new drop its routines, and from then on these move, fade
 * and end it. The flags kRainFalling, kRainSliding and kRainMerging, with random factors A (size)
 * and B (opacity), are the state the routines and the merge pass share. Attach has to run before
 * the first births, because it makes the edge routine that InitDrop hands to them.
 */
#include "particles/presets/kinds/rain_on_glass.h"

#include <cmath>
#include <vector>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/engine/colour_routine.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/kinds/drop_box_scan.h"
#include "player/render/render_context.h"

namespace zor {
namespace {

constexpr float kRainRadians = 3.1415927f / 180;

// A drop's own routines are each made in one allocation with their holders:
// a step reaches every one of them.
using Routine = TQ_SafePtr<InnerParticleRoutine>;


}  // namespace

// The copy starts with the source's edge routine, which was built from the source's rect; its own
// Attach replaces that with one built from its own rect.
TQ_RainOnGlass::TQ_RainOnGlass(const TQ_RainOnGlass& source)
    : ZOR_ParticleSystemCtrl(source),
      births(source.births),
      slideForce(source.slideForce),
      interaction(source.interaction) {
  glass.rect.CopyFrom(source.glass.rect);
  fallDirection.CopyFrom(source.fallDirection);
}

// Reads in the order Save writes. This level's own header is not read here, while the base's is,
// just before the base loads.
void TQ_RainOnGlass::Load(TQ_IOF_Archive& archive, uint32_t) {
  births.rate.LoadNotifying(archive);
  glass.rect.Load(archive);
  slideForce.LoadNotifying(archive);
  fallDirection.LoadRaw(archive);
  // FallVector reads the derived direction, not the stored value, so it is brought up to date
  // here.
  fallDirection.Recompute();
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_RainOnGlass::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(births.rate.value);
  glass.rect.Save(archive);
  archive.Write(slideForce.value);
  archive.Write(fallDirection.value);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void TQ_RainOnGlass::Attach(ZOR_ParticleSystemMech& mech) {
  settings.flags |= PtclSysSettings::kRawSize | PtclSysSettings::kRawOpacity;
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  if (!keepGuid) {
    if (const RenderContext* context = CurrentRenderContext()) {
      const Vec2 v = context->viewSize;
      glass.rect.SetCentredRect(v.x, v.y, v.x / 2, v.y / 2, 0);
    }
  }
  // Made only after the pane is placed, since the condition is built from the rect.
  auto* edge = new IPR_RainInteractionRoutine;
  edge->SetArea(TQ_SafePtr<RoutineCondition>(new PRC_CrossQuad(glass.rect)));
  edge->action = TQ_SafePtr<RoutineAction>(new PRA_Die);
  interaction = TQ_SafePtr<InnerParticleRoutine>(edge);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> TQ_RainOnGlass::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new TQ_RainOnGlass(*this));
}

// 90 % of half the particle size: a size of 20 gives 9 pixels.
float TQ_RainOnGlass::DropRadius() const { return float(settings.particleSize.value) * 0.9f * 0.5f; }

// A direction of (0, -1, 0) becomes (0, 1, 0), which is down the screen, where y grows downward.
Vec3 TQ_RainOnGlass::FallVector() const {
  const Vec4& d = fallDirection.direction;
  return {d.x, -d.y, d.z};
}

// The births are appended to the list here, so the caller gets an empty one. They join after the
// merge pass and are first looked at in the next one.
CtrlParticleList TQ_RainOnGlass::Emit(float step) {
  particles.StepAll(step);
  const float r = DropRadius();
  // The key is the drop's top edge, the same value MergePass puts first in each box; the scan
  // depends on this order.
  particles.StableSortBy([r](const CtrlParticle& p) { return p.position.y - p.params[CtrlParticle::kRandomA] * r; });
  MergePass();
  CtrlParticleList born = glass.Emit(Room(births.BirthCount(step)));
  for (const auto& p : born) InitDrop(*p);
  particles.AppendShared(born);
  return {};
}

void TQ_RainOnGlass::MergePass() {
  const float r = DropRadius();
  const size_t n = particles.Count();
  const auto holders = particles.begin();
  // The drops' boxes side by side: the scan visits many neighbours per drop,
  // and reading them from the scattered particles would miss the cache. A
  // merge changes no position or size, so the boxes hold for the whole pass.
  std::vector<DropBox> boxes(n);
  for (size_t i = 0; i < n; ++i) {
    const CtrlParticle& p = particles[i];
    const float pr = p.params[CtrlParticle::kRandomA] * r;
    // Top, bottom, left, right. With r = 9, a drop of size 0.5 at (100, 50) gets 45.5, 54.5, 95.5,
    // 104.5.
    boxes[i] = {p.position.y - pr, p.position.y + pr, p.position.x - pr, p.position.x + pr};
  }
  // Sorted by top edge, a drop flows into the first later one it touches.
  ForEachTouchingPair(boxes, [&](size_t i, size_t j) {
    TQ_SafePtr<CtrlParticle> q = holders[std::ptrdiff_t(j)];
    return PRA_RainMerge::Shared()->Act(particles[i], q);
  });
}

void TQ_RainOnGlass::InitDrop(CtrlParticle& drop) {
  // One drop in four runs (k = 0); the others rest, each showing one of three atlas cells.
  const int k = Rand() % 4;
  const Vec3 fall = FallVector();
  // The fall takes the landing point, so it must be made before the position is moved back below;
  // afterwards the target would be the starting point.
  drop.AddRoutine(Routine::Make<IPR_RainFall>(drop.position), false);
  drop.stateFlags |= kRainFalling;
  drop.params[CtrlParticle::kRandomB] = 0;
  // Starts the drop against the fall: with a particle size of 20 and a factor of 1, 200 pixels
  // away from its landing point.
  drop.position -= fall * (10 * float(settings.particleSize.value) * drop.params[CtrlParticle::kRandomA]);
  const float friction = RandUniform(1, 20);
  const float interval = RandUniform(0.1f, 1.0f);
  // The force is fixed at birth, so a later change of slideForce or fallDirection reaches new
  // drops only.
  drop.AddRoutine(Routine::Make<IPR_RainDynamic>(fall * slideForce.result, friction, interval), false);
  drop.AddRoutine(IPR_Kinematic::Shared(), false);
  drop.AddRoutine(Routine::Make<IPR_Color>(&settings.colours, RandUnit()), true);
  if (interaction) drop.AddRoutine(interaction, false);
  float angle = float(settings.baseAngle.value);
  if (k == 0) {
    drop.stateFlags |= kRainSliding;
    drop.atlas = {0.5f, 0.5f, 0, 0};
  } else {
    // Resting drops get a new size, after the emitted one has set the starting distance; running
    // drops keep the emitted size.
    drop.params[CtrlParticle::kRandomA] = RandUniform(0.5f, 0.8f);
    // In 64 bits: a stored spread near 2^32 would wrap the span.
    const int64_t spread = settings.angleSpread.value;
    // A spread of 10 gives whole degrees from -10 to 10 (a remainder of 21, less 10); a spread of
    // 0 gives a remainder of 1, so no turn.
    angle += float(int64_t(Rand()) % (2 * spread + 1) - spread);
    constexpr CtrlParticle::AtlasCell kResting[3] = {{0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}};
    drop.atlas = kResting[k - 1];
  }
  drop.matrix = MatrixRotationZ(angle * kRainRadians);
}

}  // namespace zor
