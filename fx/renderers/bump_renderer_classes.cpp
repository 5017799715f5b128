/*
 * Registers two renderer classes under the base TQ_2D_Light, so stored slides can name them.
 */
#include "fx/renderers/bump_renderer_classes.h"

#include "core/io/registry.h"
#include "fx/renderers/fake_lake.h"
#include "fx/renderers/glass_ball_light.h"

namespace zor {

void RegisterBumpRendererClasses() {
  RegisterStoredClass<TQ_GlassBallLight, TQ_2D_Light>();
  RegisterStoredClass<FakeLake2D, TQ_2D_Light>();
}

}  // namespace zor
