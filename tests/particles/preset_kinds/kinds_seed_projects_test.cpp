// Whole projects holding one kind each, written through the kinds' own Save,
// read back through the loader and played for a few frames. They are the
// fuzz seeds of fuzz/corpus/project/: run with ZOR_WRITE_SEEDS=<folder> to
// write them there (each named control_<kind>).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "particles/presets/kinds/firefly.h"
#include "particles/presets/kinds/fountain_presets.h"
#include "particles/presets/kinds/path_object.h"
#include "particles/presets/kinds/rain_on_glass.h"
#include "particles/presets/kinds/ray_of_light.h"
#include "particles/presets/kinds/rising_smoke.h"
#include "particles/presets/kinds/spray_presets.h"
#include "particles/presets/kinds/static_object.h"
#include "particles/presets/kinds/through_space_ctrl.h"
#include "particles/presets/kinds/vortex_ptcl_sys.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "tests/particles/presets/seed_project.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

// Stores only keys for the picture and the effect, where the render fixtures hand over ready
// textures and effects, so both have to be found through the project once it is loaded. The
// picture link is appended: a second call on the same settings would leave two links.
void Look(PtclSysSettings& s) {
  s.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"dot.png", 11}));
  s.effectLink.SetKey({u"particles.fx", 12});
  // kSpriteReach rests on this size: half the diagonal of a 12-pixel square is 12 x 1.414 / 2 =
  // 8.49, rounded up to 8.5. Change the two together.
  s.particleSize.value = 12;
}

// Builds one kind on the heap, gives it the common look and then lets the caller's function adjust
// it. Kind is named explicitly at each call, which is what lets the table pass lambdas taking
// auto&.
template <class Kind>
std::unique_ptr<TQ_ABObj_Constructor> Make(const std::function<void(Kind&)>& set) {
  auto kind = std::make_unique<Kind>();
  // Comes before set, so that a kind can override the common look, as the path object does with
  // its particle size.
  Look(kind->settings);
  set(*kind);
  return kind;
}

// One setup shared by the presets that throw particles from a point. kFountainReach repeats the
// point and the travel distance by hand, so they change together: x runs from 32 - 60 - 8.5 =
// -36.5 to 100.5. It allows the full distance on every side, so the direction and its half width
// don't enter into it.
template <class Preset>
std::unique_ptr<TQ_ABObj_Constructor> Fountain() {
  return Make<Preset>([](Preset& p) {
    p.burstPoint.point.value = {32, 40, 0};
    p.particleSpeed.SetValue(10);
    p.travelDistance.value = 60;
    p.direction.SetValue(90);
    p.direction.halfWidth.value = 30;
  });
}

// One setup shared by the presets born over an area. The rectangle is given as width, height and
// centre, so 40 x 10 on (32, 40) covers 12..52 by 35..45. kSprayReach also depends on the life
// time and the speed: a longer life or a faster flight needs a wider box.
template <class Preset>
std::unique_ptr<TQ_ABObj_Constructor> Spray() {
  return Make<Preset>([](Preset& p) {
    p.area.rect.SetCentredRect(40, 10, 32, 40, 0);
    p.lifeTime.SetValue(100);
    p.particleSpeed.SetValue(30);
  });
}

// Where a kind's visible sprite vertices lie, worked from its settings; kAnywhere
// for kinds whose sprites roam beyond their rectangles (flight in depth,
// wanderers, flows, rays, drops).
constexpr SlideBox kAnywhere{-1e6f, -1e6f, 1e6f, 1e6f};
// A 12-pixel sprite turned any way reaches half its diagonal from its centre.
constexpr float kSpriteReach = 8.5f;
// The burst point (32, 40) and the travel distance 60.
constexpr SlideBox kFountainReach{32 - 60 - kSpriteReach, 40 - 60 - kSpriteReach, 32 + 60 + kSpriteReach,
                                  40 + 60 + kSpriteReach};
// The area (12..52, 35..45) and a second's flight at 30 px/s.
constexpr SlideBox kSprayReach{12 - 30 - kSpriteReach, 35 - 30 - kSpriteReach, 52 + 30 + kSpriteReach,
                               45 + 30 + kSpriteReach};

// One row of the table: the name that tells the seed apart in traces and in its control_ file, a
// maker that builds a new object at each call, and the box its visible sprites must stay in.
struct Seed {
  std::string name;
  std::function<std::unique_ptr<TQ_ABObj_Constructor>()> make;
  SlideBox where;
};

const std::vector<Seed>& Seeds() {
  // An initializer list copies its elements, so a row holds a function that makes the object; a
  // unique_ptr in its place would not compile.
  static const std::vector<Seed> seeds = {
      {"flight", [] { return Make<ZOR_ThroughSpaceCtrl>([](auto& f) {
                        f.area.rect.SetCentredRect(60, 60, 32, 32, 0);
                        // The focus is the centre of the area, and depth scales positions about it
                        // by 1 / z: a sprite 30 pixels from the focus is drawn 60 away at depth
                        // 0.5, well past the area.
                        f.focus.value = {32, 32, 0};
                      }); }, kAnywhere},
      {"brownian", [] { return Make<ZOR_BrownAnimation>([](auto& b) {
                          b.count.value = 8;
                          b.area.rect.SetCentredRect(40, 40, 32, 32, 0);
                          b.speedFactor.SetValue(25);
                        }); }, kAnywhere},
      {"firefly", [] { return Make<ZOR_Firefly>([](auto& f) {
                         f.count.value = 4;
                         f.area.rect.SetCentredRect(40, 40, 32, 32, 0);
                         f.speedFactor.SetValue(25);
                         // The tracer has settings of its own, which the look given in Make does
                         // not reach. Without its own effect, its screen glow below would announce
                         // no pass.
                         Look(f.tracer.settings);
                         f.tracer.traceLife.SetValue(50);
                         f.tracer.settings.glowMode.value = PtclSysSettings::kScreenGlow;
                       }); }, kAnywhere},
      {"vortex", [] { return Make<ZOR_VortexPtclSys>([](auto& v) {
                        v.centre.point.value = {32, 32, 0};
                        v.radialSpeed.SetValue(10);
                        v.swirl.SetValue(100);
                        v.arms.value = 3;
                        // Sets the half width of the box at the end of this row: 32 - 30 - 8.5 =
                        // -6.5 up to 70.5 on both axes.
                        v.travelDistance.value = 30;
                      }); }, {32 - 30 - kSpriteReach, 32 - 30 - kSpriteReach, 32 + 30 + kSpriteReach, 32 + 30 + kSpriteReach}},
      {"stream", [] { return Make<TQ_StreamPtclSys>([](auto& s) {
                        s.flowQuad.SetCentredRect(40, 40, 32, 32, 0);
                        s.lifeTime.SetValue(200);
                        s.particleSpeed.SetValue(10);
                      }); }, kAnywhere},
      {"fire", Fountain<TQ_PtclFire>, kFountainReach},
      {"fire_stream", Fountain<TQ_PtclFireStream>, kFountainReach},
      {"water_jet", Fountain<TQ_WaterJet>, kFountainReach},
      {"light_beams", Fountain<TQ_LightBeams>, kFountainReach},
      {"smoke", Fountain<TQ_PtclSmoke>, kFountainReach},
      {"fog", Spray<TQ_PtclFog>, kSprayReach},
      {"bokeh_lights", Spray<TQ_BokehLights>, kSprayReach},
      {"smoke3", Spray<TQ_PtclSmoke3>, kSprayReach},
      {"shimmer", Spray<TQ_Shimmer>, kSprayReach},
      {"rising_smoke", [] { return Make<TQ_PtclSmoke2>([](auto& s) {
                              s.flowQuad.SetCentredRect(40, 40, 32, 32, 0);
                              s.lifeTime.SetValue(200);
                              s.particleSpeed.SetValue(10);
                            }); }, kAnywhere},
      {"static_object", [] { return Make<ZOR_StaticObject>([](auto& s) {
                               s.placement.SetCentredRect(20, 20, 32, 32, 0);
                               // A value of 25 is 10 degrees a second, so this is 40; with a
                               // frame's step held to 0.2 s, that is at most 8 degrees a frame.
                               s.spinSpeed.SetValue(100);
                             }); }, {22, 22, 42, 42}},  // its placement: 20 by 20 on (32, 32)
      {"path_object", [] { return Make<ZOR_SigleObjectPath>([](auto& p) {
                             p.path.nodes.emplace_back(new DX_SmartPnt(10, 10));
                             p.path.nodes.emplace_back(new DX_SmartPnt(50, 20));
                             p.path.nodes.emplace_back(new DX_SmartPnt(30, 50));
                             // The walker moves by a fixed length per update, whatever the time
                             // between frames: 40 gives 4 pixels, so 20 gives 2.
                             p.pathSpeed.SetValue(20);
                             p.mode.value = ZOR_SigleObjectPath::kMirrorLeft;
                             p.settings.particleSize.value = 100;  // of the picture: 12 % of it is under a pixel
                           }); }, {10 - 3, 10 - 3, 50 + 3, 50 + 3}},  // the path's nodes and half the 4-pixel picture
      {"ray_of_light", [] { return Make<TQ_RayOfLight>([](auto& r) {
                              r.rayQuad.SetCentredRect(40, 50, 32, 32, 0);
                              r.rayCount.value = 6;
                              r.rayLife.SetValue(30);
                              r.rayWidth.SetValue(6);
                              // Fades are percentages of the ray's length: 20 at each end leaves
                              // the middle 60 percent at full opacity.
                              r.fadeIn.SetValue(20);
                              r.fadeOut.SetValue(20);
                              r.edgeFade.SetValue(10);
                            }); }, kAnywhere},
      {"rain_on_glass", [] { return Make<TQ_RainOnGlass>([](auto& r) {
                               // As large as the 64 x 64 device the seeds are played on, so the
                               // pane fills the target.
                               r.glass.rect.SetCentredRect(64, 64, 32, 32, 0);
                               r.slideForce.SetValue(100);
                               r.fallDirection.SetValue(270);
                               r.settings.angleSpread.value = 10;
                             }); }, kAnywhere},
  };
  return seeds;
}

// Takes each kind through the whole path: build, put into a project, load, play, then check what
// was drawn. A seed that fails to load or play ends the test there, while a wrong picture is
// reported and the next seed still runs.
TEST(KindSeedProjects, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  for (const Seed& seed : Seeds()) {
    SCOPED_TRACE(seed.name);
    // Set anew for each seed, so a play never depends on what the one before left in the record.
    CurrentDeviceRecord().device = &device;
    ASSERT_TRUE(PlaySeed("control_" + seed.name, SeedProjectHolding(seed.make()), device));
    EXPECT_GT(DrawnQuads(device, SpriteVertex::kFvf), 0) << "the kind drew its quads";
    // What shows: white sprites where the settings put them, each draw more than a point.
    ExpectShownWithin(device, seed.where, 0xFFFFFF);
  }
  // The record points at the local device, so it is replaced before that device goes out of scope
  // and later tests start from a fresh one.
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
