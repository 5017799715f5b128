/*
 * Gives an effect a centre point that is stored ahead of the base level and reaches the shader as
 * a fraction of the view. Load and SetCentre mark the centre as known, and CreateDeviceObjects
 * relies on that mark, so a stored centre has to be loaded before the set-up.
 */
#include "fx/base/central_based.h"

#include "core/io/archive.h"
#include "player/document/view_settings.h"
#include "player/render/slide_renderer.h"

namespace zor {

TQ_CentralBased::TQ_CentralBased(const TQ_CentralBased& source)
    : TQ_FX_Constructor(source), centre(source.centre), centre_known_(source.centre_known_) {}

void TQ_CentralBased::Load(TQ_IOF_Archive& archive, uint32_t) {
  centre.LoadRaw(archive);
  centre_known_ = true;
  TQ_FX_Constructor::Load(archive, archive.ReadLevelHeader());
}

bool TQ_CentralBased::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  return SaveCentreAndBase(archive);
}

bool TQ_CentralBased::SaveCentreAndBase(TQ_IOF_Archive& archive) const {
  centre.Save(archive);
  return TQ_FX_Constructor::Save(archive);
}

void TQ_CentralBased::SetCentre(const Vec3& point) {
  centre.SetValue(point);
  centre_known_ = true;
}

void TQ_CentralBased::CreateDeviceObjects(const TextureRef& mask) {
  // A new object carries no centre: it takes the middle of the view once.
  if (!keepGuid || !centre_known_) {
    const DocViewSettings& view = CurrentViewSettings();
    // A 1920 x 1080 view gives the centre (960, 540, 0).
    SetCentre({float(view.pictureWidth) * 0.5f, float(view.pictureHeight) * 0.5f, 0.0f});
    // Both flags must now be true, or the next set-up would move the centre back to the middle.
    keepGuid = true;
  }
  TQ_FX_Constructor::CreateDeviceObjects(mask);
}

void TQ_CentralBased::CreateDeviceObjectsGrid(const TextureRef& mask) {
  // The qualified call bypasses virtual dispatch, so a derived override is not run from here.
  TQ_CentralBased::CreateDeviceObjects(mask);
  MakeGrid();
}

Vec3 TQ_CentralBased::OffsetCentre() const {
  const Vec3& c = centre.value;
  return FollowsOriginOffset() ? Vec3{c.x + offset.x, c.y + offset.y, c.z + offset.z} : c;
}

void TQ_CentralBased::SetCenterParam(TQ_2D_Light& renderer) {
  SetCommonParams(renderer);
  const Vec2 view = ViewSize(renderer);
  const Vec3 p = OffsetCentre();
  const float centreUv[2] = {p.x / view.x, p.y / view.y};
  effect->SetFloatArray("Center", centreUv, 2);
}

}  // namespace zor
