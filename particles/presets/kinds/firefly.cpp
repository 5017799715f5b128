/*
 * Surrounds wandering sprites with short-lived traces and draws both sets from separate quad
 * buffers. In an update the sprites move first, the tracer then sheds around their new places, and
 * the traces are stepped and built last. Sprites and traces keep separate settings, so textures,
 * effects, glow and colours are handled once for each. The stored form puts the tracer's block
 * between the firefly's level header and the Brownian level.
 */
#include "particles/presets/kinds/firefly.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

constexpr float kFireflyRadians = 3.1415927f / 180;

}  // namespace

// ---- the tracer ----

ZOR_ParticleTracer::ZOR_ParticleTracer() = default;

// A field added to the tracer has to be added to this list too, or a clone starts with its
// default.
ZOR_ParticleTracer::ZOR_ParticleTracer(const ZOR_ParticleTracer& source)
    : circle(source.circle),
      births(source.births),
      settings(source.settings),
      traceLife(source.traceLife),
      birthSpread(source.birthSpread),
      drift(source.drift) {}

// The version tests follow the order of the stored fields, not of the numbers, and moving one
// shifts all later reads. A version 1 block gives rate, life, raw particle size, spread, drift and
// the ignored value.
void ZOR_ParticleTracer::Load(TQ_IOF_Archive& archive) {
  int32_t version = 0;
  archive.Read(version);
  if (version >= 2) settings.LoadBlock(archive);
  births.rate.LoadNotifying(archive);
  traceLife.LoadNotifying(archive);
  if (version < 2) settings.particleSize.LoadRaw(archive);
  birthSpread.LoadNotifying(archive);
  drift.LoadNotifying(archive);
  if (version < 4) {
    int32_t ignored = 0;
    archive.Read(ignored);
    settings.flags |= PtclSysSettings::kVerticalLaunch;
  }
  // Has to follow LoadBlock: for version 2 these values replace the envelope points just read.
  if (version < 3) {
    settings.sizeEnvelope.p1.SetValue(0);
    settings.sizeEnvelope.p2.SetValue(0);
    settings.opacityEnvelope.p1.SetValue(10);
    settings.opacityEnvelope.p2.SetValue(0);
  }
}

void ZOR_ParticleTracer::Save(TQ_IOF_Archive& archive) const {
  archive.Write(kVersion);
  settings.SaveBlock(archive);
  archive.Write(births.rate.value);
  archive.Write(traceLife.value);
  archive.Write(birthSpread.value);
  archive.Write(drift.value);
}

void ZOR_ParticleTracer::Shed(const CtrlParticleList& sprites, uint32_t particleSize, float step) {
  // Also keeps InitTrace from dividing by a life of 0.
  if (traceLife.result > 0) {
    const float size = float(particleSize);
    for (const auto& sprite : sprites) {
      circle.point.value = sprite->QuadCentre();
      // Size 40, spread 1.5 and a sprite's random value of 0.5 give a circle 30 across.
      circle.diameter = size * birthSpread.result * sprite->params[CtrlParticle::kRandomA];
      // Taken anew for each sprite, because the traces just appended use up the shared limit.
      // Signed arithmetic lets an overfull list give a negative room, which becomes 0 births; with
      // room for 3, a count of 10 is cut to 3.
      const int64_t room = int64_t(ZOR_ParticleSystemCtrl::liveLimit) - int64_t(traces.Count());
      const int32_t n = int32_t(std::clamp<int64_t>(births.BirthCount(step), 0, std::max<int64_t>(room, 0)));
      CtrlParticleList born = circle.Emit(n);
      for (const auto& p : born) InitTrace(*p, circle.point.value, size);
      traces.AppendShared(born);
    }
  }
  // Outside the life test, so traces already born go on when the life is set to 0; new ones take
  // their first step here too.
  traces.StepAll(step);
}

void ZOR_ParticleTracer::InitTrace(CtrlParticle& p, const Vec3& centre, float size) {
  p.AddRoutine(IPR_Kinematic::Shared(), false);
  const float life = traceLife.result;
  settings.InitParticle(p, TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(life)));
  const float k = drift.result;
  if (k > 0) {
    const float r = size * RandUnit();
    const float h = 360 * RandUnit() * kFireflyRadians;
    p.velocity = Vec3{r * std::cos(h), -r * std::sin(h), 0} * (k / life);
  } else {
    // A drift of -1 brings the trace to the centre just as its life ends: 30 pixels away with 2
    // seconds to live, it moves inward at 15 per second. A drift of 0 leaves it without velocity.
    p.velocity = (p.QuadCentre() - centre) * (k / life);
  }
  p.params[CtrlParticle::kRandomB] = 0;
}

// ---- the firefly ----

void ZOR_Firefly::Load(TQ_IOF_Archive& archive, uint32_t version) {
  tracer.Load(archive);
  ZOR_BrownAnimation::Load(archive, archive.ReadLevelHeader());
  if (version <= 1) ShareOutOldSprites();
}

// Splits the one old link list in two. Links beyond the second are dropped, while colours and
// effect are copied, so the fireflies keep theirs as well.
void ZOR_Firefly::ShareOutOldSprites() {
  ImageLinkVector& own = settings.spriteLinks.value.links;
  // Fewer than two pictures cannot be shared out: both lists stay as read.
  if (own.size() < 2) return;
  TQ_NamedFileLinkData& traced = tracer.settings.spriteLinks.value;
  traced.links.clear();
  traced.links.push_back(std::make_unique<TQ_ImageFileLink>(own[0]->Key()));
  traced.mainPath = own[0]->path;
  traced.mainId = own[0]->id;
  // Moved out before the clear, which would otherwise destroy the link whose path and id are read
  // below.
  std::unique_ptr<TQ_ImageFileLink> second = std::move(own[1]);
  own.clear();
  settings.spriteLinks.value.mainPath = second->path;
  settings.spriteLinks.value.mainId = second->id;
  own.push_back(std::move(second));
  ColorListParams& colours = tracer.settings.colours;
  colours.mode.AssignValue(settings.colours.mode.value);
  colours.randomPosition.AssignValue(settings.colours.randomPosition.value);
  colours.colours.value = settings.colours.colours.value;
  colours.transparency.SetValue(settings.colours.transparency.value);
  tracer.settings.effectLink.SetKey(settings.effectLink.Key());
}

bool ZOR_Firefly::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  tracer.Save(archive);
  return ZOR_BrownAnimation::Save(archive);
}

// Render tests the same two values before switching passes, so the two places must change
// together.
int32_t ZOR_Firefly::UsesScreenGlow() const { return tracer.settings.ScreenGlowPasses() + settings.ScreenGlowPasses(); }

void ZOR_Firefly::PrepareAhead() {
  tracer.settings.PrepareAhead();
  settings.PrepareAhead();
}

// Bypasses the Brownian Attach, which asks for a single buffer, and calls the control's directly;
// the sprite count therefore has to be synced here.
void ZOR_Firefly::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  tracer.settings.ResolveTextures();
  tracer.settings.BindEffects();
  mech.SetBufferCount(2);
  SyncParticleCount();
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_Firefly::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_Firefly(*this));
}

void ZOR_Firefly::Update(float t) {
  StepSprites(t);
  ZOR_ParticleSystemMech* mech = Mech();
  if (mech) settings.BuildQuads(particles, *mech, settings.particleSize.value, 1);
  // Runs even without a mech, so the traces keep pace with the sprites while nothing can be drawn.
  tracer.Shed(particles, settings.particleSize.value, ownSpeed.frameDelta);
  if (mech) tracer.settings.BuildQuads(tracer.traces, *mech, tracer.settings.particleSize.value, 0);
}

void ZOR_Firefly::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  ZOR_ParticleSystemMech* mech = Mech();
  if (!mech) return;
  // Only the passes announced are switched: a glow that cannot be drawn has none.
  if (tracer.settings.ScreenGlowPasses() > 0) renderer.SwitchPass(passCounter, true);
  tracer.settings.RenderBlend(*mech, 0, renderer);
  if (settings.ScreenGlowPasses() > 0) renderer.SwitchPass(passCounter, true);
  settings.RenderBlend(*mech, 1, renderer);
}

}  // namespace zor
