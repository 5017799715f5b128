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
    // The renderer is fresh from its reader, so reading straight into its
    // effect leaves every value the stream does not hold at its default.
    water.Load(archive, archive.ReadLevelHeader());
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
