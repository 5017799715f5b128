/*
 * Registers the picture renderers under their common base class, adds the flame's heat effect to
 * the effect registry, and gives the renderers one shared answer for the area they cover.
 */
#include "fx/renderers/picture_renderer_classes.h"

#include "core/io/registry.h"
#include "fx/renderers/fake_undervater.h"
#include "fx/renderers/flame_heat_effect.h"
#include "fx/renderers/flame_light.h"
#include "fx/renderers/matrix_code_light.h"
#include "fx/renderers/water_ring_light.h"
#include "platform/effects/effect_registry.h"
#include "player/document/view_settings.h"

namespace zor {

void RegisterPictureRendererClasses() {
  RegisterStoredClass<TQ_MatrixCodeLight, TQ_2D_Light>();
  RegisterStoredClass<TQ_WaterRingLight, TQ_2D_Light>();
  RegisterStoredClass<TQ_FlameLight, TQ_2D_Light>();
  RegisterStoredClass<FakeUndervater, TQ_2D_Light>();
  // The flame's heat layer links the heat shader under an id of its own.
  RegisterEffectFamily(FlameHeatDistortion::kEffectId, FlameHeatDistortion::kEffectFamily, FlameHeatEffect());
}

bool AppendPictureBounds(std::vector<RectF>& rects) {
  const DocViewSettings& view = CurrentViewSettings();
  // Takes the size recorded at the time of the call, so rectangles collected earlier do not follow
  // a later change of the view settings.
  rects.push_back({0, 0, float(view.pictureWidth), float(view.pictureHeight)});
  return true;
}

}  // namespace zor
