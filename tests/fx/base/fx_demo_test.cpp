// The embedded demo project carries every image effect the project reads.
#include <gtest/gtest.h>

#include <set>
#include <typeindex>

#include "fx/effects/background_copy.h"
#include "fx/effects/bend_fx.h"
#include "fx/effects/blure_fx.h"
#include "fx/effects/color_shift_fx.h"
#include "fx/effects/day_to_night.h"
#include "fx/effects/erase_layer_fx.h"
#include "fx/effects/expand_fx.h"
#include "fx/effects/light_fx.h"
#include "fx/effects/light_fx_ii.h"
#include "fx/effects/light_wave_fx.h"
#include "fx/effects/move_fx.h"
#include "fx/effects/pattern_brush.h"
#include "fx/effects/radial_wave_fx.h"
#include "fx/effects/rotation_fx.h"
#include "fx/effects/saturation_fx.h"
#include "fx/water_fire/bump_fx.h"
#include "fx/water_fire/cloud_fx.h"
#include "fx/water_fire/fire_fx.h"
#include "fx/water_fire/heat_distortion.h"
#include "fx/water_fire/ostrel_fx.h"
#include "fx/water_fire/perspective_fx.h"
#include "fx/water_fire/water_fx.h"
#include "fx/water_fire/waterfall_fx.h"
#include "fx/water_fire/waves_fx.h"
#include "platform/resources/resource_pack.h"
#include "player/app/player_app.h"
#include "player/app/project_loader.h"
#include "player/show/slide_show.h"

namespace zor {
// Declared by hand in zor itself: inside the unnamed namespace below it would name a separate
// internal function that nothing defines.
void InstallPlayerResources();
namespace {

TEST(FxDemo, TheEmbeddedProjectHoldsEveryEffect) {
  InstallPlayerResources();
  const ResourcePack* own = OwnResources();
  ASSERT_TRUE(own);
  const auto bytes = own->Find("DDS", kEmbeddedProjectId);
  ASSERT_TRUE(bytes);
  std::unique_ptr<ShowRoot> root = LoadProjectBytes(*bytes);
  // The cast gives null for a root of another class, which the assertion stops on. The pointer is
  // borrowed, so root has to outlive the walk over the slides.
  auto* show = dynamic_cast<TQ_SlideShow_Light*>(root.get());
  ASSERT_TRUE(show);
  // A type_index, unlike type_info itself, can be stored and ordered in a set. An effect used on
  // several slides lands here once.
  std::set<std::type_index> found;
  for (const auto& slide : show->slides)
    for (const auto& object : slide->firstObjects)
      if (const auto* o = object.get()) found.insert(typeid(*o));
  // Matching is by exact class: an object of a derived class does not count for its base. The list
  // is kept by hand, so a new effect class is checked once it is added here.
  const std::type_index wanted[] = {
      typeid(TQ_LightFX),        typeid(TQ_LightFX_II),  typeid(TQ_LightWaveFX),  typeid(TQ_ColorShiftFX),
      typeid(TQ_SaturationWaveFX), typeid(TQ_SaturationFX), typeid(TQ_DayToNight),  typeid(TQ_BackgroundCopy),
      typeid(TQ_EraseLayerFX),   typeid(TQ_BlureFX),     typeid(TQ_PatternBrush), typeid(TQ_PatternBrushC),
      typeid(TQ_MoveFX),         typeid(TQ_ExpandFX),    typeid(TQ_RadialWaveFX), typeid(TQ_RotationFX),
      typeid(TQ_BendFX),         typeid(TQ_WavesFX),     typeid(TQ_WaterFX),      typeid(TQ_WaterfallFX),
      typeid(TQ_PerspectiveFX),  typeid(TQ_StretchFX),   typeid(TQ_OstrelLinear), typeid(TQ_OstrelRadial),
      typeid(TQ_OstrelVortical), typeid(TQ_FireFX),      typeid(TQ_CloudFX),      typeid(TQ_HeatDistortion),
      typeid(TQ_BumpFX)};
  // EXPECT rather than ASSERT, so one run names every missing class. Other types found in the
  // project do not matter.
  for (const std::type_index& type : wanted) EXPECT_TRUE(found.contains(type)) << type.name();
}

}  // namespace
}  // namespace zor
