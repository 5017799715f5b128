#include "particles/tree/rotation_effect.h"

#include "core/math/matrix.h"
#include "particles/tree/matrix_product.h"
#include "particles/tree/particle_prefetch.h"
#include "core/random.h"

namespace zor {

ZOR_PtclSysEffect_Rotation::ZOR_PtclSysEffect_Rotation()
    : angle(std::make_unique<JitterValue>(JitterAngle{})), r(RandUnit()) {}

ZOR_PtclSysEffect_Rotation::ZOR_PtclSysEffect_Rotation(const ZOR_PtclSysEffect_Rotation& source)
    : ZOR_ParticlSystem_Effect(source), angle(source.angle), r(RandUnit()) {}

void ParticleTurn::Apply(const JitterValue& angle, float r, PtclSysParticle& particle) {
  const float turn = -(angle.base.result + (2 * r - 1) * angle.spread.result);
  if (turn != turn_) {  // the turn is fixed for the particle's life unless the settings change
    turn_ = turn;
    const Matrix m = MatrixRotationZ(turn);
    cos_ = m.m[0][0];
    sin_ = m.m[0][1];
    below_ = m.m[1][0];
  }
  // Product's own shortcuts, taken before the turning is built as a matrix:
  // a turn of zero leaves the rotation, and the rotation is mostly the
  // identity the step began with, which the turning replaces whole.
  if (cos_ == 1 && sin_ == 0 && below_ == 0) return;
  Matrix& rotation = particle.rotation;
  if (IsIdentity(rotation)) {
    using detail::MatrixRow;
    StoreRows(rotation, MatrixRow{cos_, sin_, 0, 0}, MatrixRow{below_, cos_, 0, 0}, MatrixRow{0, 0, 1, 0},
              MatrixRow{0, 0, 0, 1});
    return;
  }
  const Matrix turning{{{cos_, sin_, 0, 0}, {below_, cos_, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  rotation = Product(rotation, turning);
}

bool ZOR_PtclSysEffect_Rotation::Apply(EffectClock&, PtclSysParticle& particle) {
  turn_.Apply(*angle, r, particle);
  return true;
}

static_assert(TQ_SafePtr<ZOR_PtclTransform>::JoinedBytes<PtclTr_PictureTurn>() <= kTransformBytes,
              "a step asks the memory for one block of each particle's turn");

PtclTr_PictureTurn::PtclTr_PictureTurn(const ZOR_PtclSysEffect_Rotation& settings)
    : angle_(settings.angle), r_(RandUnit()) {}

bool PtclTr_PictureTurn::Apply(float, PtclSysParticle& particle) {
  turn_.Apply(*angle_, r_, particle);
  return true;
}

bool ZOR_PtclSysEffect_Rotation::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  angle->Save(archive);
  return ZOR_ParticlSystem_Effect::Save(archive);
}

void ZOR_PtclSysEffect_Rotation::Load(TQ_IOF_Archive& archive, uint32_t) {
  angle->Load(archive);
  ZOR_ParticlSystem_Effect::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
