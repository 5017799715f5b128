#include "fx/renderers/fake_undervater.h"

#include "core/io/archive.h"
#include "fx/renderers/picture_renderer_classes.h"
#include "player/render/render_context.h"

namespace zor {

void FakeUndervater::Load(TQ_IOF_Archive& archive, uint32_t version) {
  if (version == 1) {
    water.speed.LoadNotifying(archive);
    water.speed.SetValue(water.speed.value >> 1);
  } else {
    // Read into an effect of its own, then assigned: the base level, then
    // amplitude and wavelength. The water's scene-object level stays as the
    // renderer made it.
    TQ_UnderwaterFX stored;
    stored.Load(archive, archive.ReadLevelHeader());
    water.AssignFrom(stored);
    AssignNotifying(water.amplitude, stored.amplitude);
    AssignNotifying(water.wavelength, stored.wavelength);
  }
  TQ_2D_Light::Load(archive, archive.ReadLevelHeader());
}

bool FakeUndervater::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  water.Save(archive);
  return TQ_2D_Light::Save(archive);
}

void FakeUndervater::CreateDeviceObjects() {
  TQ_2D_Light::CreateDeviceObjects();
  water.CreateDeviceObjects(TextureRef{});
}

void FakeUndervater::UpdateCamera(float time) {
  camera.Update(time);
  water.Update(time);
}

void FakeUndervater::DrawBorders() {
  currentTarget = PopTarget(false);
  water.Render(*this);
  Context().DrawBorderBars();
}

bool FakeUndervater::CollectBoundRects(std::vector<RectF>& rects) { return AppendPictureBounds(rects); }

}  // namespace zor
