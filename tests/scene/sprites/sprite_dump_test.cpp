// The text export of a field's frames: one sprite's record through a view,
// and the groups cut where the timeline changes state.
#include <gtest/gtest.h>

#include <string>

#include "core/math/matrix.h"
#include "core/timing/timeline_state.h"
#include "player/document/doc_res_manager.h"
#include "scene/sprites/sparkles.h"
#include "scene/sprites/sprite_dump.h"
#include "scene/sprites/sprite_geometry.h"

namespace zor {
namespace {

// One mirrored sprite at (50, 40), 20 x 10, half transparent, in a view that
// doubles and moves one pixel right.
class SpriteDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document_.MakeCurrent();
    field_.count.value = 1;
    field_.Timeline()->value = 1.0f;
    geometry_.Bind(field_);
    SpriteRecord& s = geometry_.Sprites()[0];
    s.position = {50.0f, 40.0f, 0.0f};
    s.halfWidth = -10.0f;
    s.halfHeight = 5.0f;
    s.colour = 0x80FFFFFF;
  }

  TQ_DocResManager document_;
  TQ_SparkleConstructor field_;
  ParticleGeomArray geometry_;
  const Matrix view_ = MatrixScaling(2.0f, 2.0f, 1.0f) * MatrixTranslation(1.0f, 0.0f, 0.0f);
  // The inverted turn's zeros come out signed, and the stream writes them so.
  const std::string frame_ = "[ {x:121,y:70,cx:41,cy:20,tr:[-1,-0,-0,-0,1,-0],a:0.501961}, ],";
};

TEST_F(SpriteDumpTest, FrameGivesCornerSizeTurnAndAlpha) { EXPECT_EQ(DumpFrame(geometry_, view_), frame_); }

TEST_F(SpriteDumpTest, GroupsAreCutWhereTheStateChanges) {
  SpriteDump dump;
  for (int i = 0; i < 3; ++i) DumpFrames(geometry_, view_, dump, false);
  EXPECT_EQ(dump.groups, "[ [0,1,");
  EXPECT_EQ(dump.frames, "[ " + frame_);  // frames between cuts are only counted
  field_.Timeline()->state = kStateDisappearing;
  DumpFrames(geometry_, view_, dump, false);
  DumpFrames(geometry_, view_, dump, true);
  EXPECT_EQ(dump.groups, "[ [0,1,4],[1,2,1] ]");
  EXPECT_EQ(dump.frames, "[ " + frame_ + frame_ + frame_ + " ]");
}

}  // namespace
}  // namespace zor
