#include "particles/tree/particle.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/matrix_product.h"
#include "particles/tree/transform.h"

namespace zor {
namespace {

using Self = PtclSysParticle;

constexpr float Self::* kFloats[] = {&Self::life,    &Self::scale,   &Self::alpha,   &Self::offsetAlong,
                                      &Self::offsetAcross, &Self::age, &Self::value6,  &Self::randomA,
                                      &Self::randomB, &Self::value9,  &Self::value10, &Self::value11};
constexpr Vec3 Self::* kVectors[] = {&Self::position,          &Self::velocity,    &Self::acceleration,
                                     &Self::direction,         &Self::colour,      &Self::translationOffset,
                                     &Self::sizeFactors,       &Self::shapeCoords};
static_assert(std::size(kFloats) == Self::kFirstVectorFloat);
static_assert(std::size(kVectors) == Self::kVectorCount);
static_assert(Self::kFirstVectorFloat + 3 * Self::kVectorCount == Self::kFloatCount);

constexpr Vec3 kRestDirection{0, 1, 0};

Matrix ZeroMatrix() {
  Matrix m;
  for (auto& row : m.m) std::fill(std::begin(row), std::end(row), 0.0f);
  return m;
}

void SetRect(float (&rect)[4], float a, float b, float c, float d) {
  rect[0] = a;
  rect[1] = b;
  rect[2] = c;
  rect[3] = d;
}

// Scaling by s about p, as translation(-p) x scaling(s) x translation(p)
// computes it; written whole, so that it is built in registers and stored
// in full rows.
Matrix ScaleAbout(const Vec3& p, float s) {
  return {{{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {-p.x * s + p.x, -p.y * s + p.y, -p.z * s + p.z, 1}}};
}

}  // namespace

PtclSysParticle::PtclSysParticle()
    : parent(TQ_SafePtr<PtclSysParticle>::Null()),
      deformation(ZeroMatrix()),
      rotation(ZeroMatrix()),
      sizeMatrix(ZeroMatrix()),
      attachMatrix(ZeroMatrix()),
      stepStartMatrix(ZeroMatrix()),
      parentMatrix(ZeroMatrix()) {}

PtclSysParticle::PtclSysParticle(const Vec3& at) : PtclSysParticle() {
  Reset();
  position = at;
}

PtclSysParticle::~PtclSysParticle() {
  DestroySafePtrVector(transforms);
  parent.Release();
}

void PtclSysParticle::Reset() {
  life = 0;
  scale = 1;
  alpha = 1;
  age = 0;
  randomB = RandUnit();
  randomA = RandUnit();
  ResetFrame();
  position = velocity = acceleration = Vec3{};
  direction = kRestDirection;
  colour = sizeFactors = Vec3{1, 1, 1};
  sizeMatrix = parentMatrix = Matrix{};
  SetRect(texRect, 0, 1, 0, 1);
  SetRect(atlasCell, 0, 1, 0, 1);
  SetRect(secondRect, 0, 1, 0, 1);
  SetRect(pictureCell, 1, 1, 0, 0);
  SetRect(lineValues, 1, 1, 0, 1);
}

void PtclSysParticle::ResetFrame() { ResetFrame(parent ? parent->GetWorldMatrix() : parentMatrix); }

void PtclSysParticle::ResetFrame(const Matrix& parentWorld) {
  if (!(flags & kStepStartUnread)) stepStartMatrix = GetWorldMatrix(parentWorld);
  rotation = Matrix{};
  if (!IsIdentityBits(deformation)) deformation = Matrix{};
  acceleration = translationOffset = Vec3{};
  scale = alpha = 1;
  offsetAlong = offsetAcross = 0;
  if (!(flags & kKeepsSizeFactors)) sizeFactors = Vec3{1, 1, 1};
}

bool PtclSysParticle::Step(float dt) { return Step(dt, parent ? parent->GetWorldMatrix() : parentMatrix); }

bool PtclSysParticle::Step(float dt, const Matrix& parentWorld, const ParentPoint* taken) {
  // The flags share a line with members a step mostly leaves alone: clearing
  // a bit that is clear would still make the line dirty and cost its write
  // back to memory.
  if (flags & kJumped) flags &= ~kJumped;
  const PtclSysParticle* up = parent.Get();
  if (up && up->IsDead() && (flags & kDiesWithParent)) {
    flags |= kDead;
    return false;
  }
  ResetFrame(parentWorld);
  if (flags & kSamplesBackground) flags &= ~kSamplesBackground;
  age += dt;
  // By index: a transform may append to the list it runs in.
  for (size_t i = 0; i < transforms.size(); ++i)
    if (ZOR_PtclTransform* t = transforms[i].Get(); t && !t->Apply(dt, *this)) flags |= kDead;
  const float speed = Vec3Length(velocity);
  direction = speed > 0 ? velocity / speed : kRestDirection;
  // A transform may have let the parent go.
  if (taken && up && parent.Get() == up && (flags & kRelative)) {
    sizeMatrix = ScaleAbout(OffsetPoint(position + taken->world), scale);
    if (!taken->sizeIsIdentity) sizeMatrix = Product(sizeMatrix, up->sizeMatrix);
  } else {
    sizeMatrix = ScaleAbout(OwnPoint(true), scale);
    ComposeParentMatrix(sizeMatrix);
  }
  return !IsDead();
}

float* PtclSysParticle::FloatAt(int64_t index) {
  if (index < 0 || index >= kFloatCount) return nullptr;
  if (index < kFirstVectorFloat) return &(this->*kFloats[index]);
  const int64_t k = (index - kFirstVectorFloat) / 3;
  Vec3& v = this->*kVectors[k];
  switch ((index - kFirstVectorFloat) % 3) {
    case 0:
      return &v.x;
    case 1:
      return &v.y;
    default:
      return &v.z;
  }
}

Vec3* PtclSysParticle::VectorAt(int64_t index) {
  if (index < 0 || index >= kVectorCount) return nullptr;
  return &(this->*kVectors[index]);
}

Vec3 PtclSysParticle::OwnPoint(bool withParent) const {
  return OffsetPoint(withParent && (flags & kRelative) && parent ? position + parent->GetWorldPosition() : position);
}

Vec3 PtclSysParticle::OffsetPoint(Vec3 p) const {
  p.x += offsetAlong * direction.x - offsetAcross * direction.y;
  p.y += offsetAlong * direction.y + offsetAcross * direction.x;
  return p;
}

Vec3 PtclSysParticle::GetWorldPosition() const { return OwnPoint(true); }

Matrix PtclSysParticle::GetWorldMatrix() const {
  return GetWorldMatrix(parent ? parent->GetWorldMatrix() : parentMatrix);
}

Matrix PtclSysParticle::GetWorldMatrix(const Matrix& parentWorld) const {
  // scaling x deformation x rotation x translation, written out: the scaling
  // scales rows, the translation adds to the last row (the products are the
  // same sums without their zero terms).
  using detail::MatrixRow, detail::RowMask, detail::RowOf;
  const Matrix turned = Product(deformation, rotation);
  const Vec3 t = position + translationOffset;
  const MatrixRow shift{t.x, t.y, t.z, 0};
  MatrixRow rows[4];
  for (int r = 0; r < 4; ++r) {
    MatrixRow row = RowOf(turned, r);
    if (r < 3) row *= scale;
    // The last entry of the row stays as it is; the others take row[3] x t.
    const MatrixRow moved = row + row[3] * shift;
    rows[r] = std::bit_cast<MatrixRow>((std::bit_cast<RowMask>(moved) & detail::kXyzLanes) |
                                       (std::bit_cast<RowMask>(row) & ~detail::kXyzLanes));
  }
  Matrix m;
  StoreRows(m, rows[0], rows[1], rows[2], rows[3]);
  return Product(m, parentWorld);
}

Vec3 PtclSysParticle::GetWorldOrigin() const { return Vec3TransformCoord(Vec3{}, GetWorldMatrix()); }

Vec3 PtclSysParticle::GetWorldVelocity() const {
  return parent ? velocity + parent->GetWorldVelocity() : velocity;
}

float PtclSysParticle::GetWorldScale() const { return parent ? scale * parent->GetWorldScale() : scale; }

float PtclSysParticle::GetWorldAlpha() const {
  return std::min(1.0f, parent ? alpha * parent->GetWorldAlpha() : alpha);
}

bool PtclSysParticle::JumpedInChain() const {
  for (const PtclSysParticle* p = this; p; p = p->parent.Get())
    if (p->flags & kJumped) return true;
  return false;
}

void PtclSysParticle::DetachFromParent() {
  if (!parent) return;
  parentMatrix = parent->GetWorldMatrix();
  parent.Release();
}

void PtclSysParticle::ComposeParentMatrix(Matrix& m) const {
  const PtclSysParticle* up = parent.Get();
  if (!up) {
    m = Product(m, sizeMatrix);
  } else if (flags & kRelative) {
    m = Product(m, up->sizeMatrix);
  } else {
    Matrix q = ScaleAbout(OwnPoint(false), up->scale);
    up->ComposeParentMatrix(q);
    m = Product(m, q);
  }
}

bool ParticleStepper::Step(PtclSysParticle& p, float dt) {
  const PtclSysParticle* up = p.Parent();
  if (!up) {
    run_ = nullptr;
    return p.Step(dt, p.parentMatrix);
  }
  if (up != run_) {
    run_ = up;
    world_ = up->GetWorldMatrix();
    point_ = {up->GetWorldPosition(), IsIdentity(up->sizeMatrix)};
  }
  // A parent is given only when a particle is made, so p is none of its own
  // ancestors and the run's chain keeps its matrices; but p may have been the
  // last to hold the parent it let go of.
  const bool alive = p.Step(dt, world_, &point_);
  if (p.Parent() != up) run_ = nullptr;
  return alive;
}

TQ_SafePtr<PtclSysParticle> NewChildParticle(const TQ_SafePtr<PtclSysParticle>& parent) {
  auto p = TQ_SafePtr<PtclSysParticle>::Make();
  if (parent) p->parent = parent;
  p->Reset();
  return p;
}

}  // namespace zor
