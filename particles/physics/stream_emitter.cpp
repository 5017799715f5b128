/*
 * Emits particles along a segment and steers each between two edge directions. Emit uses one
 * random draw for both birthplace and heading, then attaches the flow transform, which sets the
 * velocity at every step, ahead of the kinematic one. The flow transform reads speed, segment and
 * edges from the emitter through a pointer, so the emitter must outlive it.
 */
#include "particles/physics/stream_emitter.h"

#include <cmath>
#include <numbers>

#include "core/io/archive.h"
#include "core/random.h"
#include "particles/tree/motion_transforms.h"

namespace zor {

Vec3 ZOR_PSGeomEmit_Stream::EdgeDirection(const MediaDirection& angle) {
  const float a = float(angle.value) * std::numbers::pi_v<float> / 180.0f;
  return {std::cos(a), -std::sin(a), 0};
}

float PtclTr_PerspectiveFlow::Factor(const PtclSysParticle& particle) const {
  if (stream->perspective.value == 0) return 1.0f;
  const Vec3 a = stream->startPoint.value, b = stream->endPoint.value;
  const float length = Vec3Length(b - a);
  if (!(length > 0)) return 1.0f;
  const Vec3 u = (b - a) / length;
  const float qx = particle.position.x - stream->offset.value.x;
  const float qy = particle.position.y - stream->offset.value.y;
  // With u of length 1 this cross product is the distance from the line through both points,
  // measured after the emitter's offset is taken off.
  const float d = std::fabs(u.x * (qy - a.y) - u.y * (qx - a.x));
  float r[2];
  const MediaDirection* edges[] = {&stream->startDirection, &stream->endDirection};
  for (int i = 0; i < 2; ++i) {
    const Vec3 e = ZOR_PSGeomEmit_Stream::EdgeDirection(*edges[i]);
    const float across = e.x * u.y - e.y * u.x;
    if (across == 0) return 1.0f;  // an edge along the segment never narrows the stream
    r[i] = Vec3Dot(e, u) / across;
  }
  // This is the stream's width at distance d as a share of the segment's length. For a segment of
  // length 10 along x with edges at 45 and 135 degrees, r is 1 and -1, so d = 2.5 gives 0.5 and d
  // = 5, where the edges meet, gives 0.
  return 1 - (d / length) * (r[0] - r[1]);
}

bool PtclTr_PerspectiveFlow::Apply(float, PtclSysParticle& particle) {
  const float s = stream->speed.spread.result;
  // The seed is drawn once at birth, so a particle keeps its place in the speed range while the
  // emitter's speed may change.
  const float v = (s + seed * (1 - s)) * stream->speed.base.result;
  const float p = Factor(particle);
  particle.velocity = particle.direction * (v * p);
  particle.scale *= p;
  return true;
}

ParticleList ZOR_PSGeomEmit_Stream::Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made = EmitParticles(dt, parent);
  const Vec3 a = startPoint.value, b = endPoint.value;
  const Vec3 da = EdgeDirection(startDirection), db = EdgeDirection(endDirection);
  for (const TQ_SafePtr<PtclSysParticle>& p : made) {
    const float h = RandUnit();
    p->position += a + (b - a) * h;
    // The blend is not brought back to length 1: halfway between edges 90 degrees apart it is
    // about 0.71 long, and the velocity shrinks with it.
    p->direction = da + (db - da) * h;
    AttachTransform<PtclTr_PerspectiveFlow>(*p, *this, RandUnit());
    AttachTransform<PtclTr_Kinematic>(*p);
    AttachBirthFactors(*p, *parent);
  }
  return Keep(std::move(made));
}

bool ZOR_PSGeomEmit_Stream::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(startPoint.value);
  archive.Write(endPoint.value);
  startDirection.Save(archive);
  endDirection.Save(archive);
  perspective.Save(archive);
  return ZOR_PSGeometry_Emitter::Save(archive);
}

void ZOR_PSGeomEmit_Stream::Load(TQ_IOF_Archive& archive, uint32_t) {
  startPoint.LoadRaw(archive);
  endPoint.LoadRaw(archive);
  startDirection.LoadNotifying(archive);
  endDirection.LoadNotifying(archive);
  perspective.LoadRaw(archive);
  ZOR_PSGeometry_Emitter::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
