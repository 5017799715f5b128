/*
 * Releases particles along a spline path. Both Emit methods get their due particles from
 * NewLineParticles, give each its motion, step it once with zero time and pass the list to Keep.
 * The line emitter leaves movement to a path tracker, while the path emitter picks a spot, a
 * direction and a velocity itself. Both read path.samples, so the path must have been rebuilt from
 * its nodes first.
 */
#include "particles/physics/line_emitters.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/transform.h"
#include "core/random.h"
#include "geom2d/curve_nodes.h"
#include "particles/physics/sector_emitter.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/motion_transforms.h"
#include "particles/tree/path_transforms.h"
#include "player/render/vector_helpers.h"

namespace zor {
namespace {

// The particles due now on `parent`: reset records with the attachment flags
// and InitParticle's set-up, nothing placed yet.
ParticleList NewLineParticles(ZOR_PSGeometry_Line& line, float dt, const TQ_SafePtr<PtclSysParticle>& parent,
                              uint32_t attachedFlags, bool withLifetime) {
  ParticleList made;
  // Tested before the parent's age is read below; without a parent the list is empty.
  if (!parent) return made;
  const uint64_t n = std::min<uint64_t>(uint64_t(line.EmitCount(dt, parent->age)), line.Room());
  made.reserve(n);
  for (uint64_t i = 0; i < n; ++i) {
    TQ_SafePtr<PtclSysParticle> p = NewChildParticle(parent);
    if (line.attached.value != 0) p->flags |= attachedFlags;
    // Only the path emitter asks for this. The line emitter's particles end with the path, so they
    // need no age limit.
    if (withLifetime) AttachTransform<PtclTr_MaxAge>(*p, line.lifetime.value);
    line.InitParticle(*p);
    made.push_back(std::move(p));
  }
  return made;
}

}  // namespace

void ZOR_PSGeometry_Line::LoadNodes(TQ_IOF_Archive& archive) {
  ReadBSplineNodeVector(archive, path.nodes);
  // Loading replaces only the nodes; without the rebuild the emitters would go on using samples of
  // the old path.
  path.Rebuild();
}

bool ZOR_PSGeometry_Line::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteBSplineNodeVector(path.nodes, archive);
  return ZOR_PSGeometry_Emitter::Save(archive);
}

void ZOR_PSGeometry_Line::Load(TQ_IOF_Archive& archive, uint32_t) {
  LoadNodes(archive);
  ZOR_PSGeometry_Emitter::Load(archive, archive.ReadLevelHeader());
}

ParticleList ZOR_PSGeomEmit_Line::Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made = NewLineParticles(*this, dt, parent, PtclSysParticle::kRelative | PtclSysParticle::kDiesWithParent,
                                       false);
  for (const TQ_SafePtr<PtclSysParticle>& p : made) {
    AttachTransform<PtclTr_PathTracker>(*p, path.samples, JitterRef(speed), RandUnit());
    // Nothing above sets a position, so this zero-time step lets the tracker act before the
    // particle is handed on.
    p->Step(0);
  }
  return Keep(std::move(made));
}

bool ZOR_PSGeomEmit_Line::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return ZOR_PSGeometry_Line::Save(archive);
}

void ZOR_PSGeomEmit_Line::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // Version 1 has no level header for the shared line class: the nodes are followed directly by
  // the emitter level. Going through ZOR_PSGeometry_Line::Load would take a header where there is
  // none.
  if (version <= 1) {
    LoadNodes(archive);
    ZOR_PSGeometry_Emitter::Load(archive, archive.ReadLevelHeader());
    return;
  }
  ZOR_PSGeometry_Line::Load(archive, archive.ReadLevelHeader());
}

ParticleList ZOR_PSGeomEmit_Path::Emit(float dt, const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made = NewLineParticles(*this, dt, parent, PtclSysParticle::kRelative, true);
  const float length = TotalLength(path.samples);
  for (const TQ_SafePtr<PtclSysParticle>& p : made) {
    // Chosen by length and not by sample index, so closely spaced samples do not attract more
    // particles.
    const float distance = RandUnit() * length;
    Vec3 tangent{1, 0, 0};
    CurveWalker(path.samples).Seek(distance, 0, p->position, &tangent);
    const Vec3 drawn = DrawSectorDirection(sector);
    // When not absolute, the tangent is turned by the rotation between the drawn direction and +x.
    // A draw of exactly +x therefore needs no turn and follows the path.
    p->direction = absolute.value != 0
                       ? drawn
                       : Vec3TransformCoord(NormalizedOrRest(tangent), RotationBetweenVectors(drawn, {1, 0, 0}));
    p->velocity = p->direction * DrawSpeed();
    AttachTransform<PtclTr_Kinematic>(*p);
    p->Step(0);
  }
  return Keep(std::move(made));
}

bool ZOR_PSGeomEmit_Path::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  absolute.Save(archive);
  SaveSector(archive, sector);
  return ZOR_PSGeometry_Line::Save(archive);
}

void ZOR_PSGeomEmit_Path::Load(TQ_IOF_Archive& archive, uint32_t) {
  absolute.LoadRaw(archive);
  LoadSector(archive, sector);
  ZOR_PSGeometry_Line::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
