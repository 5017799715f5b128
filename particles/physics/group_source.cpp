/*
 * Lays a block of rows by columns particles over the source's figure, row after row.
 * CreateParticles puts each particle's phase in currentPhase before asking for the particle, and
 * InitParticle hands that member to the base set-up, so it must be current by then. Save and Load
 * go through the fields in one order, with the base level last.
 */
#include "particles/physics/group_source.h"

#include <algorithm>

#include "core/io/archive.h"

namespace zor {

void ZOR_PSSource_Group::InitParticle(PtclSysParticle& particle) { InitParticleAt(particle, &currentPhase); }

ParticleList ZOR_PSSource_Group::CreateParticles(const TQ_SafePtr<PtclSysParticle>& parent) {
  ParticleList made;
  const uint32_t down = rows.value, across = columns.value;
  // Multiplied in 64 bits, so large counts can't wrap. Zero columns give n = 0, and the divisions
  // by across are never reached.
  const uint64_t n = std::min<uint64_t>(uint64_t(down) * across, Room());
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t row = i / across, column = i % across;
    // With 2 rows and 4 columns, i = 5 is row 1, column 1: half the row phase plus a quarter of
    // the column phase.
    currentPhase = float(row) * (rowPhase.result / float(down)) + float(column) * (columnPhase.result / float(across));
    TQ_SafePtr<PtclSysParticle> p = CreateParticle(parent);
    if (!p) break;
    if (ZOR_VFigure* f = shape.Figure()) {
      if (random.value != 0) {
        p->position = offset.value;
        f->RandomPoint(p->position);
      } else {
        Vec3 cell;
        p->position += f->GridPoint(cell, uint32_t(i), down, across);
      }
    }
    p->flags |= PtclSysParticle::kRelative | PtclSysParticle::kDiesWithParent;
    made.push_back(std::move(p));
  }
  return made;
}

bool ZOR_PSSource_Group::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  rows.Save(archive);
  columns.Save(archive);
  random.Save(archive);
  rowPhase.Save(archive);
  columnPhase.Save(archive);
  return ZOR_PtclSys_Source::Save(archive);
}

void ZOR_PSSource_Group::Load(TQ_IOF_Archive& archive, uint32_t) {
  rows.LoadRaw(archive);
  columns.LoadRaw(archive);
  random.LoadRaw(archive);
  rowPhase.LoadNotifying(archive);
  columnPhase.LoadNotifying(archive);
  ZOR_PtclSys_Source::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
