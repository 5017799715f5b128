// The firefly's two drawing blocks on the recording back end: the traces and
// the fireflies each switch to a fresh, cleared pass before their own screen
// glow, and only when that glow can be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/kinds/firefly.h"
#include "tests/particles/presets/render_log.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

class FireflyPassesTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    context_.pictureSize = {800, 600};
    auto owned = std::make_unique<ZOR_Firefly>();
    fly_ = owned.get();
    fly_->keepGuid = true;
    mech_ = std::make_unique<ZOR_ParticleSystemMech>(std::move(owned));
    fly_->Attach(*mech_);
    fly_->particles.Clear();
    fly_->particles.PushBack(TQ_SafePtr<CtrlParticle>(new CtrlParticle({400, 300, 0})));
    fly_->tracer.traces.PushBack(TQ_SafePtr<CtrlParticle>(new CtrlParticle({410, 300, 0})));
    Give(fly_->tracer.settings, "trace");
    Give(fly_->settings, "fly");
    fly_->tracer.settings.BuildQuads(fly_->tracer.traces, *mech_, 10, 0);
    fly_->settings.BuildQuads(fly_->particles, *mech_, 10, 1);
  }
  void TearDown() override {
    mech_.reset();
    RecordingRenderTest::TearDown();
  }
  // A sprite picture and a logging effect; the screen glow is given per case.
  void Give(PtclSysSettings& s, const std::string& name) {
    FrameTextureSet frames;
    frames.textures = {Device().CreateTexture(16, 16, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED)};
    s.textures = {frames};
    s.effect = std::make_shared<LoggingEffect>(log_, name);
  }
  static void GiveScreenGlow(PtclSysSettings& s, std::vector<std::string>& log) {
    s.glowMode.value = PtclSysSettings::kScreenGlow;
    s.glow = std::make_unique<ZOR_BlurSurface>();
    s.glow->effect = std::make_shared<LoggingEffect>(log, "blur");
    s.glow->ResizeToScreen();
  }
  // The switches and the techniques of the two blocks, in order (textures
  // and blur steps left out).
  std::vector<std::string> Outline() const {
    std::vector<std::string> out;
    std::copy_if(log_.begin(), log_.end(), std::back_inserter(out), [](const std::string& entry) {
      return entry.starts_with("switch") || entry.ends_with(":BlendNormal") ||
             entry.ends_with(":DrawGlowScreen");
    });
    return out;
  }

  ZOR_Firefly* fly_ = nullptr;
  std::unique_ptr<ZOR_ParticleSystemMech> mech_;
  std::vector<std::string> log_;
};

// Which blocks glow; each case renders once on a fresh device, as a frame does.
struct GlowCase {
  bool traceGlow, flyGlow;
};

class FireflyGlowCases : public FireflyPassesTest, public testing::WithParamInterface<GlowCase> {};

TEST_P(FireflyGlowCases, EachScreenGlowBlockSwitchesToAClearedPass) {
  using Log = std::vector<std::string>;
  const GlowCase c = GetParam();
  if (c.traceGlow) GiveScreenGlow(fly_->tracer.settings, log_);
  if (c.flyGlow) GiveScreenGlow(fly_->settings, log_);
  const int32_t announced = int32_t(c.traceGlow) + int32_t(c.flyGlow);
  EXPECT_EQ(fly_->UsesScreenGlow(), announced);
  EXPECT_EQ(mech_->NeedsPass(), announced);
  log_.clear();
  LoggingRenderer renderer(log_);
  renderer.passState = TQ_2D_Light::PassFreshTarget;
  int32_t passes = announced;
  fly_->Render(renderer, passes);
  EXPECT_EQ(passes, 0);  // as many switches as announced
  Log want;
  for (const auto& [name, glowing] : {std::pair{"trace", c.traceGlow}, {"fly", c.flyGlow}}) {
    const std::string blend = std::string(name) + ":BlendNormal";
    if (glowing) {
      want.insert(want.end(), {"switch clearing", blend, std::string(name) + ":DrawGlowScreen"});
    }
    want.push_back(blend);
  }
  EXPECT_EQ(Outline(), want);
}

INSTANTIATE_TEST_SUITE_P(Blocks, FireflyGlowCases,
                         testing::Values(GlowCase{true, true}, GlowCase{true, false}, GlowCase{false, true},
                                         GlowCase{false, false}));

// A frame writes the fireflies into buffer 1 and the traces into buffer 0:
// each firefly sheds rate x step traces (16 a second over 0.125 s: two) on
// top of the traces there were. Only the fireflies' settings run their
// clocks; the traces keep their first frame and angle.
TEST_F(FireflyPassesTest, AFrameWritesFirefliesToBufferOneAndTheirTracesToBufferZero) {
  fly_->tracer.traceLife.SetValue(100);    // 1 s
  fly_->tracer.births.rate.SetValue(80);   // 16 a second
  fly_->settings.frameSpeed.SetValue(100);
  fly_->tracer.settings.frameSpeed.SetValue(100);
  fly_->Update(0.0f);
  fly_->Update(0.125f);
  EXPECT_EQ(fly_->particles.Count(), 1u);
  EXPECT_EQ(fly_->tracer.traces.Count(), 3u);
  EXPECT_EQ(mech_->Buffer(1)->Count(), 1u);
  EXPECT_EQ(mech_->Buffer(0)->Count(), 3u);
  EXPECT_GT(fly_->settings.frameSpeed.totalTime, 0.0f);
  EXPECT_EQ(fly_->tracer.settings.frameSpeed.totalTime, 0.0f);
}

// The tracer's glow can be drawn only with its own effect: without it the
// block announces no pass and switches none, and the fireflies' pass stays.
TEST_F(FireflyPassesTest, ATraceGlowThatCannotBeDrawnSwitchesNoPass) {
  GiveScreenGlow(fly_->tracer.settings, log_);
  GiveScreenGlow(fly_->settings, log_);
  fly_->tracer.settings.effect.reset();
  EXPECT_EQ(fly_->UsesScreenGlow(), 1);
  log_.clear();
  LoggingRenderer renderer(log_);
  int32_t passes = 1;
  fly_->Render(renderer, passes);
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(Outline(), (std::vector<std::string>{"switch clearing", "fly:BlendNormal", "fly:DrawGlowScreen",
                                                 "fly:BlendNormal"}));
}

}  // namespace
}  // namespace zor::test
