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

void Look(PtclSysSettings& s) {
  s.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"dot.png", 11}));
  s.effectLink.SetKey({u"particles.fx", 12});
  s.particleSize.value = 12;
}

template <class Kind>
std::unique_ptr<TQ_ABObj_Constructor> Make(const std::function<void(Kind&)>& set) {
  auto kind = std::make_unique<Kind>();
  Look(kind->settings);
  set(*kind);
  return kind;
}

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

template <class Preset>
std::unique_ptr<TQ_ABObj_Constructor> Spray() {
  return Make<Preset>([](Preset& p) {
    p.area.rect.SetCentredRect(40, 10, 32, 40, 0);
    p.lifeTime.SetValue(100);
    p.particleSpeed.SetValue(30);
  });
}

const std::vector<std::pair<std::string, std::function<std::unique_ptr<TQ_ABObj_Constructor>()>>>& Seeds() {
  static const std::vector<std::pair<std::string, std::function<std::unique_ptr<TQ_ABObj_Constructor>()>>> seeds = {
      {"flight", [] { return Make<ZOR_ThroughSpaceCtrl>([](auto& f) {
                        f.area.rect.SetCentredRect(60, 60, 32, 32, 0);
                        f.focus.value = {32, 32, 0};
                      }); }},
      {"brownian", [] { return Make<ZOR_BrownAnimation>([](auto& b) {
                          b.count.value = 8;
                          b.area.rect.SetCentredRect(40, 40, 32, 32, 0);
                          b.speedFactor.SetValue(25);
                        }); }},
      {"firefly", [] { return Make<ZOR_Firefly>([](auto& f) {
                         f.count.value = 4;
                         f.area.rect.SetCentredRect(40, 40, 32, 32, 0);
                         f.speedFactor.SetValue(25);
                         Look(f.tracer.settings);
                         f.tracer.traceLife.SetValue(50);
                         f.tracer.settings.glowMode.value = PtclSysSettings::kScreenGlow;
                       }); }},
      {"vortex", [] { return Make<ZOR_VortexPtclSys>([](auto& v) {
                        v.centre.point.value = {32, 32, 0};
                        v.radialSpeed.SetValue(10);
                        v.swirl.SetValue(100);
                        v.arms.value = 3;
                        v.travelDistance.value = 30;
                      }); }},
      {"stream", [] { return Make<TQ_StreamPtclSys>([](auto& s) {
                        s.flowQuad.SetCentredRect(40, 40, 32, 32, 0);
                        s.lifeTime.SetValue(200);
                        s.particleSpeed.SetValue(10);
                      }); }},
      {"fire", Fountain<TQ_PtclFire>},
      {"fire_stream", Fountain<TQ_PtclFireStream>},
      {"water_jet", Fountain<TQ_WaterJet>},
      {"light_beams", Fountain<TQ_LightBeams>},
      {"smoke", Fountain<TQ_PtclSmoke>},
      {"fog", Spray<TQ_PtclFog>},
      {"bokeh_lights", Spray<TQ_BokehLights>},
      {"smoke3", Spray<TQ_PtclSmoke3>},
      {"shimmer", Spray<TQ_Shimmer>},
      {"rising_smoke", [] { return Make<TQ_PtclSmoke2>([](auto& s) {
                              s.flowQuad.SetCentredRect(40, 40, 32, 32, 0);
                              s.lifeTime.SetValue(200);
                              s.particleSpeed.SetValue(10);
                            }); }},
      {"static_object", [] { return Make<ZOR_StaticObject>([](auto& s) {
                               s.placement.SetCentredRect(20, 20, 32, 32, 0);
                               s.spinSpeed.SetValue(100);
                             }); }},
      {"path_object", [] { return Make<ZOR_SigleObjectPath>([](auto& p) {
                             p.path.nodes.emplace_back(new DX_SmartPnt(10, 10));
                             p.path.nodes.emplace_back(new DX_SmartPnt(50, 20));
                             p.path.nodes.emplace_back(new DX_SmartPnt(30, 50));
                             p.pathSpeed.SetValue(20);
                             p.mode.value = ZOR_SigleObjectPath::kMirrorLeft;
                           }); }},
      {"ray_of_light", [] { return Make<TQ_RayOfLight>([](auto& r) {
                              r.rayQuad.SetCentredRect(40, 50, 32, 32, 0);
                              r.rayCount.value = 6;
                              r.rayLife.SetValue(30);
                              r.rayWidth.SetValue(6);
                              r.fadeIn.SetValue(20);
                              r.fadeOut.SetValue(20);
                              r.edgeFade.SetValue(10);
                            }); }},
      {"rain_on_glass", [] { return Make<TQ_RainOnGlass>([](auto& r) {
                               r.glass.rect.SetCentredRect(64, 64, 32, 32, 0);
                               r.slideForce.SetValue(100);
                               r.fallDirection.SetValue(270);
                               r.settings.angleSpread.value = 10;
                             }); }},
  };
  return seeds;
}

TEST(KindSeedProjects, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  for (const auto& [name, make] : Seeds()) {
    SCOPED_TRACE(name);
    CurrentDeviceRecord().device = &device;
    ASSERT_TRUE(PlaySeed("control_" + name, SeedProjectHolding(make()), device));
    EXPECT_GT(DrawnQuads(device, SpriteVertex::kFvf), 0) << "the kind drew its quads";
  }
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
