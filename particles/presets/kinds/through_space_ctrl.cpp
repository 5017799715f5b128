/*
 * Simulates a field of particles whose z is a depth and draws it in perspective about a focus.
 * Emit gives newborns their depth and depth speed and places them in the list so that its order is
 * also the drawing order. Update advances the clocks, the particles and the turning angle, puts
 * the turn into the buffer's node and only then writes the quads, where the division by depth
 * takes place. Load also converts older stored versions to the present fields.
 */
#include "particles/presets/kinds/through_space_ctrl.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "particles/presets/engine/motion_routines.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/engine/quad_colour.h"
#include "particles/presets/kinds/quad_writing.h"
#include "player/render/vector_helpers.h"

namespace zor {
namespace {

constexpr float kSpaceRadians = 2 * 3.1415927f / 360;

// The value is assigned directly, so Recompute has to follow to bring the derived speed in line
// with the new scale and value.
void SetSpeed(MediaSpeedParam& p, float scale, uint32_t value) {
  p.scale = scale;
  p.value = value;
  p.Recompute();
}

}  // namespace

ZOR_ThroughSpaceCtrl::ZOR_ThroughSpaceCtrl() {
  SetSpeed(rotationSpeed, 0.4f, 1);
  SetSpeed(flightSpeed, 0.01f, 1);
}

ZOR_ThroughSpaceCtrl::ZOR_ThroughSpaceCtrl(const ZOR_ThroughSpaceCtrl& source)
    : ZOR_ParticleSystemCtrl(source),
      births(source.births),
      rotationSpeed(source.rotationSpeed),
      rotationDirection(source.rotationDirection),
      focus(source.focus),
      reverseFlight(source.reverseFlight),
      flightSpeed(source.flightSpeed),
      angle(source.angle) {
  area.rect.CopyFrom(source.area.rect);
}

void ZOR_ThroughSpaceCtrl::Load(TQ_IOF_Archive& archive, uint32_t version) {
  births.rate.LoadNotifying(archive);
  area.rect.Load(archive);
  rotationSpeed.LoadNotifying(archive);
  rotationDirection.LoadRaw(archive);
  focus.LoadRaw(archive);
  archive.Read(reverseFlight);
  if (version >= 2) flightSpeed.LoadNotifying(archive);
  // The opacity points depend on the flight's direction, so reverseFlight has to be read before
  // this: 10 and 100 forwards, 0 and 90 reversed.
  if (version <= 2) {
    settings.sizeEnvelope.p1.SetValue(0);
    settings.sizeEnvelope.p2.SetValue(100);
    settings.opacityEnvelope.p1.SetValue(reverseFlight ? 0 : 10);
    settings.opacityEnvelope.p2.SetValue(reverseFlight ? 90 : 100);
  }
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
  if (version == 1) {
    // The flight was stepped by the frame speed then; the frames now run at 100 %.
    const MediaSpeedParam& frames = settings.frameSpeed;
    // The frame speed's value and clocks are taken over whole, so the flight goes on from the same
    // state.
    flightSpeed.scale = frames.scale;
    flightSpeed.offset = frames.offset;
    flightSpeed.SetValue(frames.value);
    flightSpeed.Recompute();
    flightSpeed.lastTime = frames.lastTime;
    flightSpeed.totalTime = frames.totalTime;
    flightSpeed.frameDelta = frames.frameDelta;
    // Has to come last: frames refers to this same object, so an earlier reset would hand 100 to
    // the flight speed.
    settings.frameSpeed.SetValue(100);
  }
}

bool ZOR_ThroughSpaceCtrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(births.rate.value);
  area.rect.Save(archive);
  archive.Write(rotationSpeed.value);
  archive.Write(rotationDirection.value);
  archive.Write(focus.value);
  archive.Write(reverseFlight);
  archive.Write(flightSpeed.value);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

void ZOR_ThroughSpaceCtrl::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_ThroughSpaceCtrl::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_ThroughSpaceCtrl(*this));
}

CtrlParticleList ZOR_ThroughSpaceCtrl::Emit(float step) {
  CtrlParticleList born = area.Emit(Room(births.BirthCount(VisibleStep(step))));
  for (const auto& p : born) AddRoutines(*p);
  // Every particle gets the same depth speed, so order of birth is order of depth and the list
  // needs no sorting before it is drawn.
  if (reverseFlight) particles.AppendShared(born);
  else particles.PrependShared(born);
  return born;
}

void ZOR_ThroughSpaceCtrl::AddRoutines(CtrlParticle& p) {
  p.AddRoutine(IPR_Kinematic::Shared(), false);
  settings.InitParticle(p, LifeRoutine(kLifetime));
  // A life of 5 at a depth speed of 0.2 covers a depth of exactly 1: from 1 down to 0 forwards,
  // from 0 up to 1 reversed.
  p.position.z = reverseFlight ? 0.0f : 1.0f;
  p.velocity.z = reverseFlight ? kDepthSpeed : -kDepthSpeed;
}

void ZOR_ThroughSpaceCtrl::Update(float t) {
  flightSpeed.Advance(t);
  rotationSpeed.Advance(t);
  settings.Advance(t);
  // Particles move by the flight's own frame delta, while the settings' clocks above advance by
  // the plain t.
  const float step = flightSpeed.frameDelta;
  particles.StepAll(step);
  Simulate(step);
  // The angle and the particles have moved on before the exits below, so a field without a buffer
  // or textures keeps running undrawn.
  angle += rotationDirection.value == 0 ? rotationSpeed.frameDelta : -rotationSpeed.frameDelta;
  ZOR_ParticleSystemMech* mech = Mech();
  ParticleQuads* buffer = mech ? mech->Buffer(0) : nullptr;
  if (!buffer) return;
  const Vec3 f = focus.value;
  TransformNode& node = buffer->mesh.node;
  // Moves the focus to the origin, turns about z and moves it back, so the focus itself stays
  // fixed. The angle is kept in degrees and converted only here.
  node.local = MatrixTranslation(-f.x, -f.y, -f.z) * MatrixRotationZ(angle * kSpaceRadians) *
               MatrixTranslation(f.x, f.y, f.z);
  node.WorldMatrix(nullptr);
  // WriteQuads takes the front texture set, which an empty list does not have.
  if (settings.textures.empty()) return;
  // WriteQuads runs to the buffer's count and uses the same index into particles, so the buffer is
  // prepared for the current number of particles first.
  if (!mech->PrepareBuffer(0, uint32_t(particles.Count()))) return;
  WriteQuads(*buffer);
}

void ZOR_ThroughSpaceCtrl::WriteQuads(ParticleQuads& buffer) {
  const std::span<SpriteVertex> vertices = buffer.Lock();
  if (vertices.empty()) return;
  const FrameTextureSet& first = settings.textures.front();
  const QuadTexCoords base = QuadTexCoords::For(first, settings);
  const float size = float(settings.particleSize.value);
  const Vec3 f = focus.value;
  const bool spinning = settings.orientation.value == 2 && settings.spinSpeed.value != 0;
  const bool outward = settings.orientation.value == 1;
  for (uint32_t k = 0; k < buffer.Count(); ++k) {
    const CtrlParticle& p = particles[k];
    SpriteVertex* quad = &vertices[4 * size_t(k)];
    for (int j = 0; j < 4; ++j) {
      // Maps the base coordinates into the particle's atlas cell: u = 1 in a cell 0.25 wide
      // starting at 0.5 becomes 0.75.
      quad[j].u = base.u[j] * p.atlas.width + p.atlas.u;
      quad[j].v = base.v[j] * p.atlas.height + p.atlas.v;
    }
    // Written as a negated comparison so that NaN is caught too. The quad still has to be written,
    // with no extent and alpha 0, because its four vertices are part of the buffer; a reversed
    // particle at its birth depth of 0 comes through here.
    if (!(p.position.z > 0) || !std::isfinite(p.position.z)) {
      WriteQuadCorners(quad, p.position, {}, {});
      WriteQuadColor(FirstColour(settings), quad, 0);
      continue;
    }
    Matrix m = p.matrix;
    if (spinning) {
      const float turn = p.params[CtrlParticle::kSpin] * settings.spinSpeed.totalTime;
      if (turn != 0) m = m * MatrixRotationZ(turn);
    } else if (outward) {
      const Vec3 d = Vec3Normalize(p.position - f);
      // A direction along the x axis gives a zero cross product and so no axis to turn about; the
      // particle's own matrix is then kept.
      if (Vec3Length(Vec3Cross(d, {1, 0, 0})) != 0) m = m * RotationBetweenVectors(d, {1, 0, 0});
    }
    const Vec3 a = Vec3TransformCoord({size, 0, 0}, m) * 0.5f;
    const Vec3 b = Vec3TransformCoord({0, size * first.aspect, 0}, m) * 0.5f;
    // At depth 0.5 the scale is 2, so a particle 100 from the focus is drawn 200 away and twice as
    // large; at depth 1 it is drawn at its own place and size.
    const float s = 1.0f / std::max(p.position.z, kNearestDepth);
    // Scaling the quad about the focus: its centre moves, its half-axes grow.
    WriteQuadCorners(quad, f + (p.position - f) * s, a * s, b * s);
    WriteQuadColor(FirstColour(settings), quad, settings.ParticleAlpha(p) * SettingsOpacity(settings));
  }
  buffer.Unlock();
}

}  // namespace zor
