#pragma once
// The particle record of the node-tree engine, shared with the plant-like
// trees of the particle controls. Stored settings address 36 of its floats
// by index (float i, or vector k starting at float 12 + 3k), so that order is
// part of the file format; FloatAt and VectorAt give checked access.
#include <cstdint>
#include <vector>

#include "core/math/types.h"
#include "core/inline_safe_ptrs.h"
#include "core/safe_ptr.h"

namespace zor {

class ZOR_PtclTransform;
struct PtclSysParticle;

// A node's particles in creation order, each shared with the particles that hang on it.
using ParticleList = SafePtrVector<PtclSysParticle>;

// What the step of a relative particle reads of its parent, which stepping
// the parent's children leaves alone: loops over many children take it once.
struct ParentPoint {
  Vec3 world;                   // the parent's world position
  bool sizeIsIdentity = false;  // composing with the parent's sizeMatrix changes nothing
};

struct PtclSysParticle {
  enum Flag : uint32_t {
    kDead = 0x1,
    kRelative = 0x2,          // position and size follow the parent's
    kDiesWithParent = 0x4,
    kSamplesBackground = 0x8,  // set again every step by the effect that wants it
    kNoKinematic = 0x10,      // its creator moves it; nodes attach no kinematics
    kJumped = 0x20,           // jumped during this step; chains drawn through it break
    kKeepsSizeFactors = 0x40,
    kTextWaiting = 0x80,
    // None of its transforms reads stepStartMatrix, so steps leave it as it
    // is: a world matrix less to compute and store per particle and step.
    kStepStartUnread = 0x100,
  };
  static constexpr uint32_t kFloatCount = 36;
  static constexpr uint32_t kVectorCount = 8;
  static constexpr uint32_t kFirstVectorFloat = 12;

  // A zero-filled record with no parent and no transforms, as creators take
  // it before they set the parent link and call Reset.
  PtclSysParticle();
  // A reset particle at `position`.
  explicit PtclSysParticle(const Vec3& position);
  PtclSysParticle(const PtclSysParticle&) = delete;
  PtclSysParticle& operator=(const PtclSysParticle&) = delete;
  // Frees the transforms first, then lets go of the parent.
  ~PtclSysParticle();

  // Back to a newborn state (draws random B, then random A); the flags, the
  // parent link, the transforms and the free values stay.
  void Reset();
  // The per-step reset: the step-start matrix is taken, then the per-step
  // values go back to neutral.
  void ResetFrame();
  // ResetFrame with `parentWorld` standing for the parent's world matrix (or
  // for parentMatrix), as GetWorldMatrix(parentWorld) takes it.
  void ResetFrame(const Matrix& parentWorld);
  // One step: inherits its parent's death, runs every transform in order
  // (one answering false marks it dead, the rest still run), then its
  // direction and size matrix follow. False once dead.
  bool Step(float dt);
  // Step with `parentWorld` standing for the parent's world matrix (or for
  // parentMatrix): loops over many children of one parent take it once.
  // With `taken`, the parent's point as it stood when the run began; it holds
  // while the particle keeps that parent.
  bool Step(float dt, const Matrix& parentWorld, const ParentPoint* taken = nullptr);

  // Float i of the indexed block, or null outside it.
  float* FloatAt(int64_t index);
  // Vector k of the indexed block, or null outside it.
  Vec3* VectorAt(int64_t index);

  // Own position (plus the parent's world position when relative) with the
  // offsets along and across the direction added.
  Vec3 GetWorldPosition() const;
  Matrix GetWorldMatrix() const;
  // The world matrix with `parentWorld` standing for the parent's (or for
  // parentMatrix): loops over many children of one parent take it once.
  Matrix GetWorldMatrix(const Matrix& parentWorld) const;
  Vec3 GetWorldOrigin() const;
  Vec3 GetWorldVelocity() const;
  float GetWorldScale() const;
  // Alpha times the parent's world alpha, clamped to 1 at every level.
  float GetWorldAlpha() const;
  bool JumpedInChain() const;
  // Freezes the parent's world matrix in parentMatrix and lets the parent go.
  void DetachFromParent();
  // m = m x the size composition of this particle's parent chain.
  void ComposeParentMatrix(Matrix& m) const;

  bool IsDead() const { return (flags & kDead) != 0; }
  PtclSysParticle* Parent() const { return parent.Get(); }

  // The members lie in the order a frame reads them, not in the indexed
  // order: first what the sprite writer reads (the step reads it too), then
  // what only the step reads, then the rest. A frame pulls each record from
  // memory twice, so each pass asks only for the lines it reads; and what a
  // step writes, scale through direction and the size matrix, sits together,
  // so that it dirties as few lines as it can.

  // ---- read by the sprite writer ----
  TQ_SafePtr<PtclSysParticle> parent;
  uint32_t flags = 0;
  Vec3 colour;                         // factors on the node's colour
  float texRect[4] = {0, 0, 0, 0};     // u0, u1, v0, v1
  float atlasCell[4] = {0, 0, 0, 0};   // column, 1, row, 1
  Matrix deformation;  // mostly the identity, so only written when it is not
  float scale = 0;
  float alpha = 0;
  Vec3 position;
  Vec3 translationOffset;
  Vec3 sizeFactors;
  Matrix rotation;

  // ---- the step's alone ----
  float life = 0;  // 0 at birth, 1 at the end of a limited life
  float offsetAlong = 0;
  float offsetAcross = 0;
  float age = 0;  // seconds lived
  Vec3 velocity;
  Vec3 acceleration;
  Vec3 direction;
  // The free values, among them the random numbers the oscillators of a step read.
  float value6 = 0;
  float randomA = 0;
  float randomB = 0;
  float value9 = 0;
  float value10 = 0;
  float value11 = 0;
  // In place: the lists most particles carry need no fetch of their own.
  InlineSafePtrVector<ZOR_PtclTransform, 5> transforms;
  Matrix sizeMatrix;

  // ---- the rest ----
  Vec3 shapeCoords;
  Matrix attachMatrix;  // the world matrix when a picture node took the particle
  Matrix stepStartMatrix;  // the world matrix as the step began; left alone with kStepStartUnread
  float secondRect[4] = {0, 0, 0, 0};  // u0, u1, v0, v1
  float pictureCell[4] = {0, 0, 0, 0};  // width, height, u, v
  float lineValues[4] = {0, 0, 0, 0};
  Matrix parentMatrix;  // stands for the parent's world matrix when there is none

 private:
  // The world point of step 7: position (and the parent's when relative)
  // plus the offsets turned by the direction.
  Vec3 OwnPoint(bool withParent) const;
  // p plus the offsets turned by the direction.
  Vec3 OffsetPoint(Vec3 p) const;
};

// Steps the particles of a list one by one. Siblings come in runs under one
// parent, whose world matrix is taken once a run: stepping a particle changes
// only its own matrix, so a run starts again after stepping the run's parent
// or one of its ancestors, or a particle that let go of its parent.
class ParticleStepper {
 public:
  // p.Step(dt), with the parent's world matrix from the run.
  bool Step(PtclSysParticle& p, float dt);

 private:
  const PtclSysParticle* run_ = nullptr;
  Matrix world_;
  ParentPoint point_;
};

// A new zero-filled particle hanging on `parent` (which may hold none), reset.
TQ_SafePtr<PtclSysParticle> NewChildParticle(const TQ_SafePtr<PtclSysParticle>& parent);

}  // namespace zor
