#pragma once
// A timed source that, for each unit it emits, sweeps a grid of cells over
// the origin shape: one particle per cell, a row every step along v and a
// column every step along u.
#include <vector>

#include "particles/physics/source_physics.h"

namespace zor {

// One sweep of the grid under way.
struct LatticePass {
  float length = 0;   // seconds, fixed when queued
  float elapsed = 0;  // seconds
  TQ_SafePtr<PtclSysParticle> parent;
};

class ZOR_PtclSysPhys_Lattice : public ZOR_PtclSysPhys_Source {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_Lattice";
  static constexpr uint32_t kVersion = 2;

  // One pass every 2 s.
  ZOR_PtclSysPhys_Lattice();

  // Records queue passes; each pass makes the cells whose time falls in this step.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  void KillAll() override;
  // Queues a pass for every whole unit the record owes.
  void Emit(EmitterRecord& record, ParticleList& out, ParticleBudget& budget) override;

  // The time a pass takes: the last row's and the last column's delays.
  float PassLength() const;

  // u32 rows, u32 columns, i32 mirror v, i32 mirror u, u32 row step, u32
  // column step; then the source level. Version 1 holds the origin shape first.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  MediaParamT<uint32_t> cellsV{5};
  MediaParamT<uint32_t> cellsU{5};
  MediaParamT<int32_t> mirrorV{0};
  MediaParamT<int32_t> mirrorU{0};
  TimeParam stepV{0};
  TimeParam stepU{20};
  std::vector<LatticePass> passes;

 private:
  // The cells of `pass` whose time lies in [elapsed, elapsed + dt].
  void EmitLatticePass(const LatticePass& pass, float dt, ParticleList& out, ParticleBudget& budget);
  bool MakeCell(const LatticePass& pass, uint64_t i, uint64_t j, ParticleList& out, ParticleBudget& budget);
};

}  // namespace zor
