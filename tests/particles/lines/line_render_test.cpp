// How lines draw on the recording back end: the passes a ribbon with glow,
// multiply and a glowing head announces and switches, in their order, and
// the off-screen layer the multiply is composed from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/shooting_line.h"
#include "player/render/slide_renderer.h"
#include "tests/particles/lines/line_fixture.h"
#include "tests/particles/presets/render_log.h"

namespace zor::test {
namespace {

class LineRender : public LineRenderTest {
 protected:
  // A block that draws: a picture, a logging effect and, for glow 2, a blur.
  void Ready(PtclSysSettings& s, const std::string& name, int32_t glowMode) {
    GivePicture(s);
    auto effect = std::make_shared<LoggingEffect>(log_, name);
    effects_.push_back(effect);
    s.effect = effect;
    s.glowMode.value = glowMode;
    if (glowMode == 0) return;
    s.glow = std::make_unique<ZOR_BlurSurface>();
    s.glow->effect = std::make_shared<LoggingEffect>(log_, name + " blur");
    s.glow->ResizeToScreen();
  }
  size_t Where(const std::string& entry, size_t after = 0) {
    const auto it = std::find(log_.begin() + ptrdiff_t(after), log_.end(), entry);
    return size_t(it - log_.begin());
  }

  std::vector<std::string> log_;
  std::vector<std::shared_ptr<LoggingEffect>> effects_;
};

TEST_F(LineRender, GlowMultiplyAndHeadPassesInOrder) {
  auto owned = std::make_unique<ZOR_GrovingLine>();
  StraightPath(owned->path, {0, 100, 0}, {300, 100, 0});
  owned->widthParams.width.SetValue(20);
  owned->showHead.value = 1;
  owned->line.blendMode.value = 1;
  ZOR_GrovingLine& line = Attach(std::move(owned));
  Ready(line.line, "line", PtclSysSettings::kScreenGlow);
  Ready(line.settings, "head", PtclSysSettings::kScreenGlow);
  EXPECT_EQ(line.UsesScreenGlow(), 3);
  line.BuildRibbon(0, 150);
  ASSERT_GT(QuadCount(0), 0u);
  ASSERT_EQ(QuadCount(1), 1u);

  LoggingRenderer renderer(log_);
  const auto target = Device().GetRenderTarget(0);
  const size_t clearsBefore = Device().Clears().size();
  int32_t passes = line.UsesScreenGlow();
  Device().BeginScene();
  line.Render(renderer, passes);
  EXPECT_EQ(passes, 0);  // as many switches as passes announced
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "switch"), 3);
  // glow, multiply, head: each behind its own switch.
  const size_t first = Where("switch");
  const size_t glow = Where("line:DrawGlowScreen", first);
  const size_t second = Where("switch", glow);
  const size_t layer = Where("line:BlendNormal", second);
  const size_t multiply = Where("line:BlendMultiplay", layer);
  const size_t third = Where("switch", multiply);
  const size_t head = Where("head:DrawGlowScreen", third);
  EXPECT_LT(head, log_.size());
  EXPECT_LT(Where("head:BlendNormal", head), log_.size());
  // The layer is cleared to transparent black and the device's target comes back.
  ASSERT_GT(Device().Clears().size(), clearsBefore);
  bool clearedTransparent = false;
  for (size_t i = clearsBefore; i < Device().Clears().size(); ++i) clearedTransparent |= Device().Clears()[i].color == 0;
  EXPECT_TRUE(clearedTransparent);
  EXPECT_EQ(Device().GetRenderTarget(0), target);
  // The multiply reads the layer and the picture so far.
  EXPECT_EQ(effects_[0]->textures.back(), line.line.surface.texture);
}

TEST_F(LineRender, PassesThatCannotBeDrawnAreNeitherAnnouncedNorSwitched) {
  const struct {
    const char* what;
    int32_t blend;
    bool effect, surface;
    int32_t passes;
    long ribbonDraws;
  } cases[] = {
      {"multiply", 1, true, true, 1, 1},
      {"a blend above 1 draws normally", 2, true, true, 0, 1},
      {"multiply without an effect", 1, false, true, 0, 0},
      // Between a loss and a reset: neither multiplied nor drawn normally.
      {"multiply without its surface", 1, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    auto owned = std::make_unique<ZOR_ShootingLine>();
    owned->line.blendMode.value = c.blend;
    owned->showHeads.value = 1;
    ZOR_ShootingLine& line = Attach(std::move(owned));
    Ready(line.line, "line", 0);
    if (!c.effect) line.line.effect.reset();
    if (!c.surface) line.line.surface.texture = nullptr;
    EXPECT_EQ(line.UsesScreenGlow(), c.passes);
    LoggingRenderer renderer(log_);
    int32_t passes = line.UsesScreenGlow();
    line.Render(renderer, passes);
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "line:BlendNormal"), c.ribbonDraws);
  }
}

TEST_F(LineRender, ShootingHeadsSwitchWithAClear) {
  auto owned = std::make_unique<ZOR_ShootingLine>();
  owned->showHeads.value = 1;
  ZOR_ShootingLine& line = Attach(std::move(owned));
  Ready(line.line, "line", 0);
  Ready(line.settings, "head", PtclSysSettings::kScreenGlow);
  EXPECT_EQ(line.UsesScreenGlow(), 1);
  LoggingRenderer renderer(log_);
  int32_t passes = 1;
  line.Render(renderer, passes);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "switch clearing"), 1);
  EXPECT_EQ(passes, 0);
}

}  // namespace
}  // namespace zor::test
