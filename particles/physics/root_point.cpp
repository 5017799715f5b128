/*
 * Owns the single particle a tree's root has: the constructor builds it with its transforms, and
 * Step moves it to the current root position before the shared stepping runs. Scale and
 * transparency reach the transforms as pointers to their effective values, so a later change of
 * those values needs no new transform. Save and Load walk the same field order, with the angle
 * marker between the offset and the spin and the base level last.
 */
#include "particles/physics/root_point.h"

#include "core/io/archive.h"
#include "core/math/vector.h"
#include "particles/tree/spin_transforms.h"
#include "particles/tree/value_transforms.h"

namespace zor {
namespace {

// The angle marker written now; files below it count angles the other way.
constexpr int32_t kAngleMarker = 2;

}  // namespace

ZOR_PtclSysPhys_RootPnt::ZOR_PtclSysPhys_RootPnt() {
  TQ_SafePtr<PtclSysParticle> root(new PtclSysParticle);
  root->Reset();
  AttachTransform<PtclTr_Orientation>(*root, angle, spinDirection, spinRate);
  AttachTransform<PtclTr_RefMultiplicator>(*root, 1, &scale.effective);
  AttachTransform<PtclTr_RefMultiplicator>(*root, 2, &transparency.effective);
  particles.push_back(std::move(root));
}

ParticleList ZOR_PtclSysPhys_RootPnt::Step(const ParticleList* parents, float dt, ParticleBudget& budget) {
  // The place is set first, so the base step already works from this step's offsets. The check
  // guards front(), which may not be called on an empty list.
  if (!particles.empty()) particles.front()->position = RootPosition();
  return ZOR_PtclSysPhys_Points::Step(parents, dt, budget);
}

bool ZOR_PtclSysPhys_RootPnt::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  offset.Save(archive);
  archive.Write(kAngleMarker);
  spinDirection.Save(archive);
  spinRate.Save(archive);
  angle.Save(archive);
  scale.Save(archive);
  transparency.Save(archive);
  return ZOR_PtclSysPhys_Points::Save(archive);
}

void ZOR_PtclSysPhys_RootPnt::Load(TQ_IOF_Archive& archive, uint32_t version) {
  offset.LoadNotifying(archive);
  int32_t marker = 0;
  archive.Read(marker);
  spinDirection.LoadNotifying(archive);
  spinRate.LoadNotifying(archive);
  uint32_t degrees = 0;
  archive.Read(degrees);
  if (marker < kAngleMarker) {
    // 360 - angle, signed: an angle past 360 becomes the same turn within 0..360.
    const int64_t turned = 360 - int64_t(degrees);
    // The second 360 and remainder bring a negative result back into range: 450 gives -90, then
    // 270, and 720 gives -360, then 0. An old 0 becomes 360.
    degrees = uint32_t(turned >= 0 ? turned : (turned % 360 + 360) % 360);
  }
  angle.SetValue(degrees);
  if (version == 2) {
    scale.LoadNotifying(archive);
    transparency.LoadNotifying(archive);
    // The default controls keep the factor 1 until the clock's next frame.
    scale.ApplyFactor(1);
    transparency.ApplyFactor(1);
  } else if (version >= 3) {
    scale.Load(archive);
    transparency.Load(archive);
  }
  ZOR_PtclSysPhys_Points::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
