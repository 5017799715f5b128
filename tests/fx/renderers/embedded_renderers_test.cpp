// The embedded demo project carries the picture renderers' slides: all four
// renderers, the flame with its heat and the underwater slide with objects.
#include <gtest/gtest.h>

#include <memory>

#include "fx/renderers/fake_undervater.h"
#include "fx/renderers/flame_light.h"
#include "fx/renderers/matrix_code_light.h"
#include "fx/renderers/water_ring_light.h"
#include "platform/resources/resource_pack.h"
#include "player/app/project_loader.h"
#include "player/show/slide_show.h"

namespace zor {
// Loads the project held in the program's own resources and walks its slides once, sorting them by
// the dynamic type of their renderer and tallying the settings worth showing. The expected tallies
// are exact, so adding or removing such a slide in the embedded project changes the result here.
void InstallPlayerResources();
namespace {

TEST(MatrixCodeWaterRingDemo, TheEmbeddedProjectHoldsTheirSlides) {
  InstallPlayerResources();
  const ResourcePack* own = OwnResources();
  ASSERT_TRUE(own);
  const auto bytes = own->Find("DDS", 107);
  ASSERT_TRUE(bytes);
  std::unique_ptr<ShowRoot> root = LoadProjectBytes(*bytes);
  auto* show = dynamic_cast<TQ_SlideShow_Light*>(root.get());
  ASSERT_NE(show, nullptr);
  int code[2] = {0, 0}, scene = 0, heat = 0, underWithObjects = 0;
  for (const auto& slide : show->slides) {
    if (const auto* c = dynamic_cast<const TQ_MatrixCodeLight*>(slide->Renderer())) {
      EXPECT_EQ(c->layer.value, 1);  // over the slide's objects
      // The mode is also the index into the two tallies, so it is checked first; another value
      // would write outside the array.
      if (c->backgroundMode.value == 0 || c->backgroundMode.value == 1) ++code[c->backgroundMode.value];
    }
    if (const auto* w = dynamic_cast<const TQ_WaterRingLight*>(slide->Renderer())) scene += w->sceneMode.value == 1;
    // A flame counts only with both switches set: the flame itself on and the heat at exactly 1.
    if (const auto* f = dynamic_cast<const TQ_FlameLight*>(slide->Renderer()))
      heat += f->flameOn.value != 0 && f->heatOn.value == 1;
    if (dynamic_cast<const FakeUndervater*>(slide->Renderer())) underWithObjects += !slide->firstObjects.empty();
  }
  EXPECT_EQ(code[0], 1);
  EXPECT_EQ(code[1], 1);
  EXPECT_EQ(scene, 1);
  EXPECT_EQ(heat, 1);
  EXPECT_EQ(underWithObjects, 1);
}

}  // namespace
}  // namespace zor
