// How ribbon quads are written: section edges with their miter, the quads
// of a stretch of path, the texture repeat along it and the head at its end.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/line_section.h"
#include "tests/particles/lines/line_fixture.h"

namespace zor::test {
namespace {

LineSection At(Vec3 position, Vec3 tangent) {
  LineSection s;
  s.position = position;
  s.tangent = tangent;
  return s;
}

float Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(LineSections, MiterKeepsTheWidthAcrossABendAndIsClampedAtAHairpin) {
  const float kDeg = 3.14159265f / 180;
  const struct {
    const char* what;
    float bendDegrees;  // the new section's tangent turned from the segment
    float halfWidth;    // of the new section's edges from its centre
  } cases[] = {
      {"straight on: half the width", 0, 5},
      {"bent 30 degrees: width / 2 / cos", 30, 5 / std::cos(30 * kDeg)},
      {"bent 60 degrees", 60, 5 / std::cos(60 * kDeg)},
      {"a hairpin: clamped at the miter limit", 90, 5 * kMiterLimit},
      {"beyond the hairpin", 180, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LineSection previous = At({0, 0, 0}, {1, 0, 0});
    SetEdges(previous, 5);
    const float a = c.bendDegrees * kDeg;
    LineSection next = At({10, 0, 0}, {std::cos(a), std::sin(a), 0});
    SpriteVertex quad[4];
    BuildLineRibbon(quad, previous, 10, next);
    EXPECT_NEAR(Distance(next.left, next.position), c.halfWidth, 1e-3);
    EXPECT_NEAR(Distance(next.right, next.position), c.halfWidth, 1e-3);
    EXPECT_TRUE(std::isfinite(quad[0].x) && std::isfinite(quad[2].y));
    EXPECT_EQ(next.valid, 1.0f);
  }
}

TEST(LineSections, QuadLayoutColoursAndTheThreeWriters) {
  LineSection previous = At({0, 0, 0}, {1, 0, 0});
  previous.red = 1.2f;  // past 1: 255
  previous.alpha = 0.5f;
  previous.v = 2;
  SetEdges(previous, 2);
  LineSection next = At({0, 10, 0}, {1, 0, 0});  // tangent across the segment
  next.blue = -0.5f;                             // below 0: 0
  next.green = 0.25f;
  next.alpha = 1;
  next.v = 3;
  SpriteVertex quad[4];
  BuildStreakRibbonB(quad, previous, 4, next);
  // B turns the tangent along the segment: edges at x = -+2.
  EXPECT_EQ(next.tangent, (Vec3{0, 1, 0}));
  const float want[4][4] = {{-2, 10, 1, 3}, {0, 2, 1, 2}, {2, 10, 0, 3}, {0, -2, 0, 2}};  // x, y, u, v
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(quad[i].x, want[i][0]) << i;
    EXPECT_FLOAT_EQ(quad[i].y, want[i][1]) << i;
    EXPECT_EQ(quad[i].u, want[i][2]) << i;
    EXPECT_EQ(quad[i].v, want[i][3]) << i;
  }
  EXPECT_EQ(quad[0].colour, 0xFF004000u);  // 0.25 x 255 + 0.5 = 64
  EXPECT_EQ(quad[1].colour, 0x80FF0000u);  // 0.5 x 255 + 0.5 = 128

  // A keeps the section's own tangent.
  LineSection own = At({0, 10, 0}, {1, 0, 0});
  BuildStreakRibbonA(quad, previous, 4, own);
  EXPECT_EQ(own.left, (Vec3{0, 12, 0}));

  // A section on top of the previous one copies it whole (line and B).
  for (auto writer : {&BuildLineRibbon, &BuildStreakRibbonB}) {
    LineSection same = At({0, 0, 0}, {0, 1, 0});
    writer(quad, previous, 8, same);
    EXPECT_EQ(same.left, previous.left);
    EXPECT_EQ(same.v, previous.v);
    EXPECT_EQ(same.red, previous.red);
  }
}

class RibbonBuild : public LineRenderTest {
 protected:
  void SetUp() override {
    LineRenderTest::SetUp();
    auto owned = std::make_unique<ZOR_GrovingLine>();
    StraightPath(owned->path, {0, 100, 0}, {100, 100, 0});
    owned->widthParams.width.SetValue(10);
    owned->headAcross.value = 3;
    owned->headAlong.value = 4;
    line_ = &Attach(std::move(owned));
    GivePicture(line_->line, 0.5f);  // one picture per 5 pixels of ribbon
  }
  Vec3 HeadAt() const { return line_->Head()->position; }

  ZOR_GrovingLine* line_ = nullptr;
};

TEST_F(RibbonBuild, OneQuadPerSegmentTouchedWithTheRepeatAlongIt) {
  ASSERT_EQ(line_->samples.size(), 101u);
  EXPECT_NEAR(line_->PathLength(), 100, 1e-3);
  const struct {
    float from, to;
    uint32_t quads;
  } cases[] = {{10.25f, 30.5f, 21}, {0, 100, 100}, {99.5f, 130, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " .. " << c.to);
    line_->headLength = c.to;  // as the line's own update sets it
    line_->BuildRibbon(c.from, c.to);
    const std::vector<SpriteVertex> v = Vertices(0);
    ASSERT_EQ(QuadCount(0), c.quads);
    const float end = std::min(c.to, 100.0f);
    // The first quad starts at `from`, v = span / (width x aspect); the last ends at the end, v 0.
    EXPECT_NEAR(v[1].x, c.from, 1e-3);
    EXPECT_NEAR(v[1].y, 105, 1e-3);  // left edge: half the width along (-t.y, t.x)
    EXPECT_NEAR(v[3].y, 95, 1e-3);
    EXPECT_NEAR(v[1].v, (c.to - c.from) / 5, 1e-3);
    const SpriteVertex& last = v[v.size() - 4];
    EXPECT_NEAR(last.x, end, 1e-3);
    // Past the path's end the walker stays at the last sample: the closing
    // section lies on the one before and copies it.
    EXPECT_NEAR(last.v, std::max(c.to - 100, 0.0f) / 5, 1e-3);
    // The head: at the end, moved across and along the last tangent.
    EXPECT_NEAR(HeadAt().x, end + 4, 1e-3);
    EXPECT_NEAR(HeadAt().y, 103, 1e-3);
    EXPECT_NEAR(line_->Head()->velocity.x, 1, 1e-5);
    EXPECT_NEAR(line_->Head()->velocity.y, 0, 1e-5);
  }
}

TEST_F(RibbonBuild, NothingWithoutSpanOrPath) {
  line_->BuildRibbon(0, 40);
  const Vec3 head = HeadAt();
  line_->BuildRibbon(25, 25);
  EXPECT_EQ(QuadCount(0), 0u);
  EXPECT_EQ(HeadAt(), head);  // not moved that frame

  line_->path.nodes.resize(1);
  line_->SamplePath();
  line_->BuildRibbon(0, 40);
  EXPECT_EQ(QuadCount(0), 0u);
  EXPECT_EQ(HeadAt(), head);
}

TEST_F(RibbonBuild, WidthOrPictureWithoutLengthGivesNoRepeat) {
  for (float aspect : {0.0f, 0.5f}) {
    GivePicture(line_->line, aspect);
    line_->widthParams.width.SetValue(aspect == 0 ? 10 : 0);
    line_->BuildRibbon(0, 20);
    const std::vector<SpriteVertex> v = Vertices(0);
    for (const SpriteVertex& vertex : v) EXPECT_EQ(vertex.v, 0.0f);
  }
  line_->line.textures.clear();  // no picture at all: aspect 1
  line_->widthParams.width.SetValue(10);
  line_->BuildRibbon(0, 20);
  EXPECT_NEAR(Vertices(0)[1].v, 2.0f, 1e-5);
  line_->line.colours.colours.value.clear();  // no colour: white
  line_->BuildRibbon(0, 20);
  EXPECT_EQ(Vertices(0)[0].colour & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace zor::test
