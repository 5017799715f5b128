/*
 * Builds a swinging ribbon and the head sprite at its end. Attach works out the line's length,
 * direction and normal once, and WavePoint and WaveTangent sample the wave from these. In Update,
 * WriteRibbon fills buffer 0 and puts the head at the last point written, after which the head is
 * simulated, shifted and built into buffer 1. Attach has to come first, since length is 0 until
 * then and no ribbon is written.
 */
#include "particles/presets/lines/waving_line.h"

#include <cmath>
#include <limits>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "particles/presets/engine/envelope.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/lines/line_section.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

constexpr float kPi = 3.14159265f;

void ReadPoint(TQ_IOF_Archive& archive, MediaParamT<Vec3>& point) {
  Vec3& p = point.value;
  archive.Read(p.x);
  archive.Read(p.y);
  archive.Read(p.z);
}

void WritePoint(TQ_IOF_Archive& archive, const MediaParamT<Vec3>& point) {
  archive.Write(point.value.x);
  archive.Write(point.value.y);
  archive.Write(point.value.z);
}

}  // namespace

// ---- TQ_StraightLine ----

void TQ_StraightLine::Load(TQ_IOF_Archive& archive, uint32_t) {
  ReadPoint(archive, start);
  ReadPoint(archive, end);
  ZOR_ParticleSystemCtrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_StraightLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WritePoint(archive, start);
  WritePoint(archive, end);
  return ZOR_ParticleSystemCtrl::Save(archive);
}

// ---- ZOR_WavingLine ----

void ZOR_WavingLine::Load(TQ_IOF_Archive& archive, uint32_t) {
  // Fields are read in the order Save writes them, and the two points follow behind a header of
  // their own. Reordering one side alone would misread stored data.
  widthParams.Load(archive);
  line.LoadBlock(archive);
  amplitude.LoadRaw(archive);
  secondMode.LoadNotifying(archive);
  showHead.LoadRaw(archive);
  headAcross.LoadRaw(archive);
  headAlong.LoadRaw(archive);
  TQ_StraightLine::Load(archive, archive.ReadLevelHeader());
}

bool ZOR_WavingLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  widthParams.Save(archive);
  line.SaveBlock(archive);
  amplitude.Save(archive);
  secondMode.Save(archive);
  showHead.Save(archive);
  headAcross.Save(archive);
  headAlong.Save(archive);
  return TQ_StraightLine::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> ZOR_WavingLine::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new ZOR_WavingLine(*this));
}

int32_t ZOR_WavingLine::UsesScreenGlow() const { return line.Passes() + HeadPasses(settings, showHead.value); }

void ZOR_WavingLine::PrepareAhead() { PrepareLineAhead(settings, showHead.value, line); }

void ZOR_WavingLine::Attach(ZOR_ParticleSystemMech& mech) {
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(2);
  line.ResolveTextures();
  line.PrepareDevice();
  direction = end.value - start.value;
  length = Vec3Length(direction);
  // A line of zero length keeps a zero direction instead of dividing by zero; WriteRibbon then
  // writes no quads.
  if (length > 0) direction = direction * (1.0f / length);
  // The direction turned by a quarter in the plane: (1, 0, 0) gives (0, 1, 0).
  normal = {-direction.y, direction.x, 0.0f};
  TQ_SafePtr<CtrlParticle> head(new CtrlParticle(end.value));
  settings.InitParticle(*head, TQ_SafePtr<IPR_ConstantAge>(new IPR_ConstantAge(std::numeric_limits<float>::infinity())));
  particles.PushBack(std::move(head));
}

Vec3 ZOR_WavingLine::WavePoint(int32_t i, float time) const {
  // Both modes are zero at i = 0, so the start stays put. At i = pointCount the first gives a x
  // sin(time); the second has the factor 0.5 x (-1 - 1) = -1 and gives -a x k x cos(1.7 x time).
  const float q = float(i) / float(pointCount);
  const float a = float(amplitude.value), k = secondMode.result;
  const float d = a * std::sin(kPi * q / 2) * std::sin(time) +
                  0.5f * (std::cos(kPi * q) - std::cos(2 * kPi * q)) * a * k * std::cos(1.7f * time);
  return start.value + direction * (length * q) + normal * d;
}

Vec3 ZOR_WavingLine::WaveTangent(int32_t i, float time) const {
  // The derivative of WavePoint by q, scaled to unit length. A change to either formula needs the
  // matching change in the other.
  const float q = float(i) / float(pointCount);
  const float a = float(amplitude.value), k = secondMode.result;
  const float d = a * (kPi / 2) * std::cos(kPi * q / 2) * std::sin(time) -
                  (kPi * std::sin(kPi * q) - 2 * kPi * std::sin(2 * kPi * q)) * 0.5f * a * k * std::cos(1.7f * time);
  return Vec3Normalize(direction * length + normal * d);
}

bool ZOR_WavingLine::WriteRibbon(CtrlParticle* head, float time) {
  ZOR_ParticleSystemMech* mech = Mech();
  // A line without length has nothing to show.
  const uint32_t n = length > 0 && pointCount > 0 ? uint32_t(pointCount) : 0;
  if (!mech || !mech->PrepareBuffer(0, n) || n == 0) return false;
  ParticleQuads& buffer = *mech->Buffer(0);
  const std::span<SpriteVertex> vertices = buffer.Lock();
  if (vertices.empty()) return false;
  const float repeat = line.Repeat(float(widthParams.width.value));
  const float opacity = line.OpacityByte();
  auto shape = [&](LineSection& s, float c) { line.Colour(s, Envelope(c, line.opacityEnvelope, opacity)); };
  LineSection previous;
  previous.position = WavePoint(0, time);
  previous.tangent = WaveTangent(0, time);
  SetEdges(previous, widthParams.At(0) / 2);
  shape(previous, 0);
  float dist = 0;
  uint32_t written = 0;
  for (int32_t i = 0; i < int32_t(n); ++i) {
    const Vec3 tangent = WaveTangent(i, time);
    if (head) head->velocity = tangent;
    LineSection section;
    section.position = WavePoint(i + 1, time);
    section.tangent = tangent;
    dist += Vec3Length(section.position - previous.position);
    // The ribbon ends exactly at the line's length, however far it swings.
    const bool cut = dist > length;
    // With length 100 and dist going from 98 to 103, the point is pulled back by 3 along the
    // tangent and the loop stops after this quad.
    if (cut) section.position = section.position - tangent * (dist - length);
    const float c = cut ? 1.0f : dist / length;
    section.v = LineSettings::RepeatV(cut ? length : dist, repeat);
    shape(section, c);
    BuildLineRibbon(&vertices[4 * size_t(written)], previous, widthParams.At(c), section);
    ++written;
    if (head) head->position = section.position;
    // The finished section becomes the start of the next quad, which keeps the ribbon joined.
    previous = section;
    if (cut) break;
  }
  buffer.Unlock();
  // A ribbon that was cut early uses fewer than the n quads asked for.
  buffer.SetCount(written);
  return true;
}

void ZOR_WavingLine::Update(float t) {
  speed.Advance(t);
  const float step = speed.frameDelta;
  CtrlParticle* head = particles.Empty() ? nullptr : &particles[0];
  // The ribbon goes first because it gives the head the position and velocity that the later steps
  // start from.
  WriteRibbon(head, speed.totalTime);
  settings.Advance(t);
  Simulate(step);
  head = particles.Empty() ? nullptr : &particles[0];
  if (!head) return;
  head->matrix = MatrixRotationZ(-float(settings.baseAngle.value) * kPi / 180);
  head->params[CtrlParticle::kSpin] = settings.spinDirection.value != 0 ? -1.0f : 1.0f;
  const Vec3 v = head->velocity;
  // The offsets follow the head's own heading: a velocity of (1, 0, 0) with headAcross 3 and
  // headAlong 5 moves it by (5, 3, 0).
  head->position = head->position + Vec3{-v.y, v.x, 0.0f} * headAcross.value + v * headAlong.value;
  if (ZOR_ParticleSystemMech* mech = Mech()) settings.BuildQuads(particles, *mech, settings.particleSize.value, 1);
}

void ZOR_WavingLine::Render(TQ_2D_Light& renderer, int32_t& passCounter) {
  ZOR_ParticleSystemMech* mech = Mech();
  if (!mech) return;
  line.RenderLines(*mech, 0, renderer, passCounter);
  if (showHead.value == 0) return;
  if (settings.ScreenGlowPasses() > 0) renderer.SwitchPass(passCounter, true);
  settings.RenderBlend(*mech, 1, renderer);
}

}  // namespace zor
