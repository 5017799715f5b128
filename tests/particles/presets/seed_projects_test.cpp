// Whole projects holding one control-engine system each, written through the
// classes' own Save, read back through the loader and played for a few
// frames. They are the fuzz seeds of fuzz/corpus/project/: run with
// ZOR_WRITE_SEEDS=<folder> to write them there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/timing/random_timeline.h"
#include "particles/presets/systems/fountain_ptcl_sys.h"
#include "particles/presets/systems/spray_ptcl_sys.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"
#include "tests/particles/presets/seed_project.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

// The look every seed shares: a carried 4 x 4 dot and a carried effect file.
void Look(PtclSysSettings& s) {
  s.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"dot.png", 11}));
  s.effectLink.SetKey({u"particles.fx", 12});
  s.particleSize.value = 12;
  s.glowMode.value = PtclSysSettings::kScreenGlow;
}

std::unique_ptr<TQ_ABObj_Constructor> Seed(const std::string& name) {
  if (name == "burst_system") {
    auto burst = std::make_unique<ZOR_BurstPtclSys>();
    Look(burst->settings);
    burst->burstCount.value = 40;
    burst->particleSpeed.SetValue(20);
    burst->travelDistance.value = 60;
    burst->focusMode.value = 1;
    burst->direction.halfWidth.value = 90;
    burst->birthRadius.value = 8;
    burst->timing.SetValue(ZOR_SmartTiming::kRandom);
    if (auto* random = dynamic_cast<ZOR_RandomTimeLine*>(burst->Timeline())) {
      random->params.first.min.SetValue(0);  // hidden for at most a tenth
      random->params.first.max.SetValue(10);
      random->params.fadeIn.SetValue(20);
    }
    return burst;
  }
  if (name == "fountain_system") {
    auto fountain = std::make_unique<ZOR_FontainPtclSys>();
    Look(fountain->settings);
    fountain->settings.flags = PtclSysSettings::kVerticalLaunch;
    fountain->settings.launchMode.value = 1;
    fountain->settings.launchSpeed.SetValue(20);
    fountain->particleSpeed.SetValue(20);
    fountain->travelDistance.value = 100;
    fountain->direction.halfWidth.value = 30;
    return fountain;
  }
  if (name == "splash_system") {
    auto splash = std::make_unique<ZOR_SplashPtclSys>();
    Look(splash->settings);
    splash->emitFromSector.value = 1;
    splash->sectorEmitter.radius.value = 20;
    splash->sectorEmitter.width.value = 60;
    splash->splashCount.value = 30;
    splash->lifeTime.SetValue(100);
    splash->particleSpeed.SetValue(40);
    return splash;
  }
  auto spray = std::make_unique<ZOR_SprayPtclSys>();
  Look(spray->settings);
  spray->settings.blendMode.value = 1;
  spray->settings.forwardWobble.kind.value = HarmonicParams::kCosine;
  spray->settings.sideWobble.kind.value = HarmonicParams::kNoise;
  spray->area.rect.SetCentredRect(40, 10, 32, 40, 0);
  spray->lifeTime.SetValue(100);
  spray->particleSpeed.SetValue(30);
  return spray;
}

std::string SeedProject(const std::string& name) { return SeedProjectHolding(Seed(name)); }

TEST(ControlSeedProjects, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;  // the player's own, as its window makes it
  context.MakeCurrent();
  for (const std::string name : {"burst_system", "fountain_system", "splash_system", "spray_system"}) {
    SCOPED_TRACE(name);
    CurrentDeviceRecord().device = &device;
    ASSERT_TRUE(PlaySeed(name, SeedProject(name), device));
    EXPECT_GT(DrawnQuads(device, SpriteVertex::kFvf), 0) << "the system drew its particles";
  }
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
