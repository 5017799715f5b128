/*
 * Lays a grid of particles over the origin shape for each parent, placing each through the shape's
 * (u, v) mapping. In motion mode 1 a loop transform with a random phase is added, so the particles
 * do not move in step. The particles go both into the physics' own list and into the returned
 * batch.
 */
#include "particles/physics/fixed_spots.h"

#include "core/io/archive.h"
#include "core/random.h"
#include "particles/tree/motion_transforms.h"

namespace zor {

ParticleList ZOR_PtclSysPhys_FixedSpots::CreateParticles(const ParticleList* parents, ParticleBudget& budget) {
  ParticleList made;
  ZOR_VGeom2D* shape = OriginShape();
  if (!parents || !shape || !shape->HasUVMapping()) return made;
  const uint32_t across = columns.value, down = rows.value;
  for (const TQ_SafePtr<PtclSysParticle>& parent : *parents) {
    for (uint32_t i = 0; i < across; ++i) {
      for (uint32_t j = 0; j < down; ++j) {
        // Ends the whole creation, so the current parent can be left with a partial grid and later
        // parents with none.
        if (!budget.Take()) return made;  // the surplus is not made
        TQ_SafePtr<PtclSysParticle> p = NewChildParticle(parent);
        InitParticle(*p);
        // Spots sit at cell centres: three columns give u of 1/6, 1/2 and 5/6. The 64-bit
        // arithmetic keeps the doubling from overflowing, and a count of zero never reaches the
        // division.
        const float u = float(2 * uint64_t(i) + 1) / float(2 * uint64_t(across));
        const float v = float(2 * uint64_t(j) + 1) / float(2 * uint64_t(down));
        p->shapeCoords = {u, v, 0};
        Vec2 uv{u, v};
        shape->PointAtUV(uv, p->position, nullptr);
        if (motionMode.value == 1) {
          const float phase = RandUnit();
          AttachTransform<PtclTr_Loop>(*p, origin.value, u, v, loop, phase);
        }
        particles.push_back(p);
        made.push_back(std::move(p));
      }
    }
  }
  return made;
}

bool ZOR_PtclSysPhys_FixedSpots::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  rows.Save(archive);
  columns.Save(archive);
  motionMode.Save(archive);
  loop.Save(archive);
  return ZOR_PtclSysPhys_LifeEndless::Save(archive);
}

void ZOR_PtclSysPhys_FixedSpots::Load(TQ_IOF_Archive& archive, uint32_t version) {
  rows.LoadRaw(archive);
  columns.LoadRaw(archive);
  // Older data leaves the motion mode and loop settings as they are.
  if (version >= 2) {
    motionMode.LoadRaw(archive);
    loop.Load(archive);
  }
  ZOR_PtclSysPhys_LifeEndless::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
