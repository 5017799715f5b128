/*
 * Keeps a set of sprites wandering about a rectangle and draws them as flat, unrotated quads. Each
 * sprite carries a routine that holds its velocity and bends it towards a new target by a constant
 * acceleration over the turn time. SyncParticleCount matches the sprites to the wanted count and
 * gives newcomers their routine. Update moves the sprites first and then writes them into buffer
 * 0, the one buffer Attach asks for.
 */
#include "particles/presets/kinds/brown_animation.h"

#include <cmath>

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/engine/quad_colour.h"
#include "particles/presets/kinds/quad_writing.h"

namespace zor {
namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180;


}  // namespace

// ---- the wandering ----

Vec3 IPR_Brownian::RandomHeading() {
  // Speeds lie between 75 and 100, before the speed factor. The length is drawn before the
  // heading, and swapping them would change the sequence of random results.
  const float length = 75 + 25 * RandUnit();
  const float heading = 360 * RandUnit() * kDegreesToRadians;
  return {length * std::cos(heading), -length * std::sin(heading), 0};
}

// A change rate of 2 gives waits between 0.25 and 0.75, so the sprites do not all turn together.
float IPR_Brownian::NextTimer() const { return RandUniform(0.5f / changeRate.result, 1.5f / changeRate.result); }

bool IPR_Brownian::Apply(float dt, CtrlParticle& p) {
  const Vec3 c0 = area.corners[0].value, c3 = area.corners[3].value;
  const bool inside = c0.x <= p.position.x && p.position.x <= c3.x && c0.y <= p.position.y && p.position.y <= c3.y;
  const bool turning = turnAcceleration.x != 0 || turnAcceleration.y != 0 || turnAcceleration.z != 0;
  if (inside) {
    wasInside = true;
  } else {
    // The way home is set on the step that leaves the rectangle, and again only once a turn has
    // run out with the sprite still outside. Restarting it on every step would keep pushing back
    // the end of the turn.
    if (wasInside || !turning) {
      // Home to the centre; a sprite on the centre itself has no way there.
      const Vec3 home = Vec3Normalize({(c0.x + c3.x) / 2 - p.position.x, (c0.y + c3.y) / 2 - p.position.y, -p.position.z});
      turnAcceleration = (home * kHomeSpeed - velocity) / turnTime.result;
      turnLeft = turnTime.result;
    }
    wasInside = false;
  }
  timer -= dt;
  // The timer also restarts outside, but a random heading is taken only inside, so it cannot
  // replace the turn for home.
  if (timer < 0) {
    timer = NextTimer();
    if (inside) {
      turnAcceleration = (RandomHeading() - velocity) / turnTime.result;
      turnLeft = turnTime.result;
    }
  }
  // The acceleration is cleared before the move, so the step in which the turn time runs out is
  // already straight.
  turnLeft -= dt;
  if (turnLeft < 0) {
    turnLeft = 0;
    turnAcceleration = {};
  }
  // The position needs the velocity from before this step, hence the order of these two lines. The
  // speed factor scales the distance only: velocity 80 with dt 0.1 and factor 2 moves 16, while
  // the velocity stays 80.
  p.position += (velocity * dt + turnAcceleration * (dt * dt / 2)) * speedFactor.result;
  velocity += turnAcceleration * dt;
  return true;
}

// ---- the animation ----

ZOR_BrownAnimation::ZOR_BrownAnimation() {
  ownSpeed.scale = 0.01f;
  ownSpeed.value = 100;
  ownSpeed.Recompute();
}

ZOR_BrownAnimation::ZOR_BrownAnimation(const ZOR_BrownAnimation& source)
    : ZOR_ParticleSystemCtrl(source),
      count(source.count),
      speedFactor(source.speedFactor),
      changeRate(source.changeRate),
      turnTime(source.turnTime),
      ownSpeed(source.ownSpeed) {
  area.rect.CopyFrom(source.area.rect);
}

// The fields are read in the order Save writes them. The header of this level is not read here,
// but that of the base class is, just before its fields.
void ZOR_BrownAnimation::Load(TQ_IOF_Archive& archive, uint32_t) {
  count.LoadRaw(archive);
  speedFactor.LoadNotifying(archive);
  changeRate.LoadNotifying(archive);
  turnTime.LoadNotifying(archive);
  area.rect.Load(archive);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_BrownAnimation::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(count.value);
  archive.Write(speedFactor.value);
  archive.Write(changeRate.value);
  archive.Write(turnTime.value);
  area.rect.Save(archive);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void ZOR_BrownAnimation::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  SyncParticleCount();
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_BrownAnimation::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_BrownAnimation(*this));
}

void ZOR_BrownAnimation::SyncParticleCount() {
  const size_t live = particles.Count();
  if (live < count.value) {
    CtrlParticleList born = area.Emit(Room(int64_t(count.value) - int64_t(live)));
    for (const auto& p : born) AddBrownian(*p);
    particles.AppendShared(born);
  } else if (live > count.value) {
    // Shrinking keeps the sprites at the front of the list: with 10 live and a count of 7, the
    // first 7 stay and go on with their routines.
    CtrlParticleList kept;
    for (size_t i = 0; i < count.value; ++i) kept.PushBack(*(particles.begin() + std::ptrdiff_t(i)));
    particles = std::move(kept);
  }
}

void ZOR_BrownAnimation::AddBrownian(CtrlParticle& p) {
  auto* wander = new IPR_Brownian(area.rect, speedFactor, changeRate, turnTime);
  p.AddRoutine(TQ_SafePtr<InnerParticleRoutine>(wander), false);
  // The particle's routine list keeps the object alive here, as the temporary pointer that took
  // ownership is already gone.
  wander->velocity = IPR_Brownian::RandomHeading();
  wander->timer = wander->NextTimer();
  // No colour routine ever runs on a sprite: it takes the settings' colour.
  p.colour = FirstColour(settings);
}

void ZOR_BrownAnimation::StepSprites(float t) {
  settings.Advance(t);
  ownSpeed.Advance(t);
  // Sprites move by the delta of ownSpeed, so it has to be advanced first.
  particles.StepAll(ownSpeed.frameDelta);
}

void ZOR_BrownAnimation::Update(float t) {
  // Stepping comes before the early returns, so the sprites keep moving while there is nothing to
  // draw into.
  StepSprites(t);
  ZOR_ParticleSystemMech* mech = Mech();
  if (!mech || settings.textures.empty()) return;
  if (!mech->PrepareBuffer(0, uint32_t(particles.Count()))) return;
  ParticleQuads& buffer = *mech->Buffer(0);
  const std::span<SpriteVertex> vertices = buffer.Lock();
  if (vertices.empty()) return;
  const FrameTextureSet& first = settings.textures.front();
  const QuadTexCoords base = QuadTexCoords::For(first, settings);
  const float scale = float(settings.particleSize.value) / 100;
  for (uint32_t k = 0; k < buffer.Count(); ++k) {
    const CtrlParticle& p = particles[k];
    SpriteVertex* quad = &vertices[4 * size_t(k)];
    // Random factor A scales the size: a picture 200 wide at size 50 with A 0.8 gets a half axis
    // of 40, a quad 80 wide.
    const float a = p.params[CtrlParticle::kRandomA];
    WriteQuadCorners(quad, p.position, {float(first.width) * scale * a / 2, 0, 0},
                     {0, float(first.height) * scale * a / 2, 0});
    for (int j = 0; j < 4; ++j) {
      quad[j].u = base.u[j];
      quad[j].v = base.v[j];
    }
    WriteQuadColor(p.colour, quad, p.params[CtrlParticle::kRandomB] * SettingsOpacity(settings));
  }
  buffer.Unlock();
}

}  // namespace zor
