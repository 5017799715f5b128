#include "particles/tree/rotation_effect.h"

#include "core/math/matrix.h"
#include "particles/tree/matrix_product.h"
#include "core/random.h"

namespace zor {

ZOR_PtclSysEffect_Rotation::ZOR_PtclSysEffect_Rotation()
    : angle(std::make_unique<JitterValue>(JitterAngle{})), r(RandUnit()) {}

ZOR_PtclSysEffect_Rotation::ZOR_PtclSysEffect_Rotation(const ZOR_PtclSysEffect_Rotation& source)
    : ZOR_ParticlSystem_Effect(source), angle(source.angle), r(RandUnit()) {}

bool ZOR_PtclSysEffect_Rotation::Apply(EffectClock&, PtclSysParticle& particle) {
  const float turn = -(angle->base.result + (2 * r - 1) * angle->spread.result);
  if (turn != turn_) {  // the turn is fixed for the particle's life unless the settings change
    turn_ = turn;
    const Matrix m = MatrixRotationZ(turn);
    cos_ = m.m[0][0];
    sin_ = m.m[0][1];
    below_ = m.m[1][0];
  }
  const Matrix turning{{{cos_, sin_, 0, 0}, {below_, cos_, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  particle.rotation = Product(particle.rotation, turning);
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
