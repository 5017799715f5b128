/*
 * Gives a newborn particle its place on an origin shape and, if asked, cuts its tie to the parent.
 * AttachTransform runs the two in that order and stops after the first when the shape yields no
 * point, since the particle is then marked dead. The rest stores a law's level and makes laws by
 * class name.
 */
#include "particles/tree/motion_law.h"

#include "core/io/archive.h"
#include "core/io/registry.h"
#include "core/random.h"
#include "particles/tree/transform.h"

namespace zor {

void ZOR_PtclSys_MotionLaw::AttachTransform(PtclSysParticle& particle, const TQ_SafePtr<ZOR_VGeom2D>& shape) {
  if (!Place(particle, shape.Get())) return;
  DetachIfAsked(particle);
}

bool ZOR_PtclSys_MotionLaw::Place(PtclSysParticle& particle, ZOR_VGeom2D* shape) {
  if (!shape) return true;
  Vec2 uv{};
  if (!shape->RandomPoint(particle.position, uv)) {
    particle.flags |= PtclSysParticle::kDead;
    return false;
  }
  particle.shapeCoords = {uv.x, uv.y, 0};
  return true;
}

void ZOR_PtclSys_MotionLaw::DetachIfAsked(PtclSysParticle& particle) const {
  if (detach.value != 0) particle.DetachFromParent();
}

bool ZOR_PtclSys_MotionLaw::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  detach.Save(archive);
  return true;
}

void ZOR_PtclSys_MotionLaw::Load(TQ_IOF_Archive& archive, uint32_t version) {
  detach.value = 0;
  // A version 1 level holds no detach, so the 0 set above stands and nothing is read.
  if (version >= 2) detach.LoadRaw(archive);
}

std::unique_ptr<ZOR_PtclSys_MotionLaw> ReadMotionLawByName(TQ_IOF_Archive& archive) {
  return archive.ReadItemAs<ZOR_PtclSys_MotionLaw>();
}

float DrawGraphedSpeed(const GraphedJitterValue& speed) {
  return JitterRef(speed.jitter).At(RandUnit()) * speed.graph.EvaluateFresh(0);
}

std::unique_ptr<ZOR_PtclSys_MotionLaw> CreateMotionLawByName(std::u16string_view name) {
  std::unique_ptr<ZOR_IOF_Item> item = CreateByName<ZOR_IOF_Item>(name);
  if (auto* law = dynamic_cast<ZOR_PtclSys_MotionLaw*>(item.get())) {
    // Ownership passes to the cast pointer; an object of another family stays in item and is freed
    // on return.
    item.release();
    return std::unique_ptr<ZOR_PtclSys_MotionLaw>(law);
  }
  return nullptr;
}

}  // namespace zor
