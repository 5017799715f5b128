#include "particles/physics/lattice_physics.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"

namespace zor {

namespace {
// The indices k in [0, n) with from <= start + k step <= to, widened by one
// on each side (the caller tests each exactly); all of them when step is 0.
struct IndexRange {
  uint64_t first = 0;
  uint64_t end = 0;  // one past the last
};

IndexRange Candidates(double start, double step, double from, double to, uint64_t n) {
  if (n == 0) return {};
  if (!(step > 0)) return {0, n};
  const double lo = std::ceil((from - start) / step) - 1;
  const double hi = std::floor((to - start) / step) + 1;
  if (!(hi >= 0) || !(lo < double(n))) return {};
  const uint64_t first = lo <= 0 ? 0 : static_cast<uint64_t>(lo);
  const uint64_t last = hi >= double(n - 1) ? n - 1 : static_cast<uint64_t>(hi);
  return first > last ? IndexRange{} : IndexRange{first, last + 1};
}
}  // namespace

ZOR_PtclSysPhys_Lattice::ZOR_PtclSysPhys_Lattice() {
  count.value = 1;
  count.effective = 1;
  emission.first.value = 2.0f;
}

float ZOR_PtclSysPhys_Lattice::PassLength() const {
  // No cells along a side means no delays along it (not a wrapped count).
  const double rows = cellsV.value > 0 ? double(cellsV.value) - 1 : 0;
  const double columns = cellsU.value > 0 ? double(cellsU.value) - 1 : 0;
  return static_cast<float>(rows * stepV.result + columns * stepU.result);
}

void ZOR_PtclSysPhys_Lattice::Emit(EmitterRecord& record, ParticleList&, ParticleBudget&) {
  while (record.accumulated >= 1) {
    // A pass makes at least one particle: never more passes than live particles.
    if (passes.size() >= ParticleBudget::limit) {
      record.accumulated = 0;
      return;
    }
    passes.push_back({PassLength(), 0, record.parent});
    record.accumulated -= 1;
  }
}

bool ZOR_PtclSysPhys_Lattice::MakeCell(const LatticePass& pass, uint64_t i, uint64_t j, ParticleList& out,
                                       ParticleBudget& budget) {
  if (!TakePlace(budget)) return false;
  TQ_SafePtr<PtclSysParticle> p = NewChildParticle(pass.parent);
  ZOR_PtclSysPhys_LifeLimit::InitParticle(*p);
  float u = static_cast<float>((2.0 * double(i) + 1) / (2.0 * double(cellsU.value)));
  float v = static_cast<float>((2.0 * double(j) + 1) / (2.0 * double(cellsV.value)));
  if (mirrorU.value != 0) u = 1 - u;
  if (mirrorV.value != 0) v = 1 - v;
  Vec2 uv{u, v};
  p->shapeCoords = {u, v, 0};
  OriginShape()->PointAtUV(uv, p->position, nullptr);
  particles.push_back(p);
  out.push_back(std::move(p));
  return true;
}

void ZOR_PtclSysPhys_Lattice::EmitLatticePass(const LatticePass& pass, float dt, ParticleList& out,
                                              ParticleBudget& budget) {
  const ZOR_VGeom2D* shape = OriginShape();
  if (!shape || !shape->HasUVMapping()) return;
  const float from = pass.elapsed, to = pass.elapsed + dt;
  const double su = stepU.result, sv = stepV.result;
  const uint64_t rows = cellsV.value;
  // Only the columns and rows whose times can fall in the window are visited,
  // so a grid of billions of cells costs what it makes.
  const double lastRow = rows > 0 ? double(rows - 1) * sv : 0;
  const IndexRange columns = Candidates(0, su, from - lastRow, to, cellsU.value);
  for (uint64_t i = columns.first; i < columns.end; ++i) {
    const IndexRange cells = Candidates(double(i) * su, sv, from, to, rows);
    for (uint64_t j = cells.first; j < cells.end; ++j) {
      const float time = static_cast<float>(double(j) * sv + double(i) * su);
      if (from <= time && time <= to && !MakeCell(pass, i, j, out, budget)) return;
    }
  }
}

ParticleList ZOR_PtclSysPhys_Lattice::Step(const ParticleList* parents, float dt, ParticleBudget& budget) {
  ZOR_PtclSysPhys_Source::Step(parents, dt, budget);
  ParticleList made;
  size_t kept = 0;
  for (size_t k = 0; k < passes.size(); ++k) {
    LatticePass& pass = passes[k];
    EmitLatticePass(pass, dt, made, budget);
    if (!pass.parent || pass.parent->IsDead()) continue;
    pass.elapsed += dt;
    if (!(pass.length > pass.elapsed)) continue;
    if (kept != k) passes[kept] = std::move(pass);
    ++kept;
  }
  passes.resize(kept);
  return made;
}

void ZOR_PtclSysPhys_Lattice::KillAll() {
  ZOR_PtclSysPhys_Source::KillAll();
  passes.clear();
}

bool ZOR_PtclSysPhys_Lattice::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveAll(archive, cellsV, cellsU, mirrorV, mirrorU, stepV, stepU);
  return ZOR_PtclSysPhys_Source::Save(archive);
}

void ZOR_PtclSysPhys_Lattice::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version < 2) origin.Load(archive);
  LoadRaw(archive, cellsV, cellsU, mirrorV, mirrorU);
  stepV.LoadAlwaysNotifying(archive);
  stepU.LoadAlwaysNotifying(archive);
  ZOR_PtclSysPhys_Source::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
