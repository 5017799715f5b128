#pragma once
// Walking a node's particle list to write vertices: siblings come in runs
// under one parent, which nothing moves while the vertices are written, so
// the parent's world matrix and alpha are taken once a run.
#include <algorithm>

#include "core/math/matrix.h"
#include "particles/tree/particle.h"

namespace zor {

class ParentRun {
 public:
  // Call first for each particle of the walk.
  void Take(const PtclSysParticle& p) {
    parent_ = p.Parent();
    if (parent_ && parent_ != run_) {
      run_ = parent_;
      world_ = parent_->GetWorldMatrix();
      alpha_ = parent_->GetWorldAlpha();
    }
  }
  Matrix World(const PtclSysParticle& p) const { return p.GetWorldMatrix(parent_ ? world_ : p.parentMatrix); }
  // The parent's world matrix as the run took it (with a parent).
  const Matrix& ParentWorld() const { return world_; }
  // The parent's world alpha, 1 without a parent.
  float ParentAlpha() const { return parent_ ? alpha_ : 1.0f; }
  // The particle's alpha times its parent's world alpha, at most 1.
  float Alpha(const PtclSysParticle& p) const { return std::min(1.0f, p.alpha * ParentAlpha()); }

 private:
  const PtclSysParticle* parent_ = nullptr;
  const PtclSysParticle* run_ = nullptr;
  Matrix world_;
  float alpha_ = 1;
};

}  // namespace zor
