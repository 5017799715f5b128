// Every vertex the line kinds write, frame by frame, folded into one hash per
// run. The ribbon writers are tuned for speed; what they write must not move
// by a bit. The runs cover the envelopes, a picture or none, reverse, a
// hairpin, a node repeated in place, streak births and a wave.
#include <gtest/gtest.h>

#include <cstring>

#include "core/random.h"
#include "core/timing/timeline_state.h"
#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/shooting_line.h"
#include "particles/presets/lines/sliding_line.h"
#include "particles/presets/lines/waving_line.h"
#include "tests/particles/lines/line_fixture.h"

namespace zor::test {
namespace {

// Curved segments, a hairpin and a node repeated in place.
void Winding(SplinePath& path) {
  struct Node {
    float x, y, fx, fy;
  };
  // The third node has no handles, so the path leaves (420, 260) and doubles back to (60, 270).
  // The next node sits on that same point, which gives a segment of length zero.
  const Node nodes[] = {{20, 300, 60, -80}, {220, 120, 70, 40}, {420, 260, 0, 0},
                        {60, 270, 0, 0},    {60, 270, 0, 0},    {380, 500, -50, 90}};
  path.nodes.clear();
  for (const Node& n : nodes) {
    auto* node = new DX_BSplinePnt(n.x, n.y);
    node->forwardHandle.value = {n.fx, n.fy, 0};
    // Mirrors the forward handle, so the curve runs through the node without a kink. With {0, 0}
    // both sides are bare corners.
    node->backwardHandle.value = {-n.fx, -n.fy, 0};
    path.nodes.push_back(TQ_SafePtr<DX_BSplinePnt>(node));
  }
}

// Each test sets up a line, hands it to Attach, then calls Update and Fold once per frame. The
// final hash stands for the whole run, so a change to the seed, step, frame count or any setting
// that reaches a vertex needs new expected values.
class RibbonFrames : public LineRenderTest {
 protected:
  void SetUp() override {
    LineRenderTest::SetUp();
    // Seeded after the base set-up, so draws made there cannot shift the sequence the lines see.
    SRand(3);
  }
  // Both buffers' quad counts and vertex bits into the running hash.
  void Fold() {
    for (size_t i = 0; i < 2; ++i) {
      quads_[i] += QuadCount(i);
      // The count goes in ahead of the vertices, so a quad that moves from one buffer to the other
      // still changes the hash.
      Mix(QuadCount(i));
      for (const SpriteVertex& v : Vertices(i)) {
        for (float f : {v.x, v.y, v.z, v.u, v.v}) {
          // Comparing bits is stricter than comparing floats: 0.0 and -0.0 are equal as numbers
          // but hash differently.
          uint32_t bits;
          std::memcpy(&bits, &f, sizeof bits);
          Mix(bits);
        }
        Mix(v.colour);
      }
    }
  }
  void Mix(uint32_t word) {
    // FNV-1a, low byte first whatever the machine's byte order: 0x3366CC goes in as CC, 66, 33,
    // 00. Order counts, so the same vertices written in another sequence fail.
    for (int i = 0; i < 4; ++i) hash_ = (hash_ ^ (word >> (8 * i) & 0xFF)) * 0x100000001B3ull;
  }
  // The look every ribbon here shares: a colour and the line's opacity envelope.
  void Look(LineSettings& line) {
    line.colours.colours.value = {0x3366CC};
    line.colours.transparency.SetValue(20);
    SetEnvelope(line.opacityEnvelope, 15, 65, 10, 30);
  }

  uint64_t hash_ = 0xCBF29CE484222325ull;
  uint64_t quads_[2] = {0, 0};  // written over the run, per buffer
};

TEST_F(RibbonFrames, GrowingLine) {
  const struct {
    bool reverse;
    float aspect;  // 0: no picture
    int32_t shrink;
    uint64_t hash;
  } cases[] = {
      {false, 0.5f, 1, 17261642334022529431ull},
      {true, 0, 0, 5501587076331280521ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "reverse " << c.reverse << " aspect " << c.aspect);
    // Starts each case afresh, so a mismatch in one does not spill into the next. The random
    // generator is not reseeded here.
    hash_ = 0xCBF29CE484222325ull;
    auto owned = std::make_unique<ZOR_GrovingLine>();
    Winding(owned->path);
    owned->reverse = c.reverse;
    owned->shrinkMode.value = c.shrink;
    owned->showHead.value = 1;
    owned->widthParams.width.SetValue(14);
    SetEnvelope(owned->widthParams.envelope, 20, 70, 30, 150);
    SetEnvelope(owned->alphaEnvelope, 10, 60, 0, 40);
    SetEnvelope(owned->growWidthEnvelope, 5, 90, 50, 20);
    SetEnvelope(owned->growAlphaEnvelope, 0, 80, 100, 0);
    ScriptTimeline& timeline = Script(*owned, kStateHidden, 0, 3);
    ZOR_GrovingLine& line = Attach(std::move(owned));
    Look(line.line);
    // Skipped at 0 because a picture of aspect 0 is a different case from no picture, which
    // repeats as if its aspect were 1.
    if (c.aspect > 0) GivePicture(line.line, c.aspect);
    float t = 0;
    for (int frame = 0; frame < 60; ++frame) {
      // The value climbs from 0 / 24 to 24 / 24 by frame 24, holds at 1 through frame 34, then
      // falls from (59 - 35) / 24 = 1 to 0 at frame 59, with no jump where the state changes.
      timeline.state = frame < 25 ? kStateAppearing : frame < 35 ? kStateVisible : kStateDisappearing;
      timeline.value = frame < 25 ? float(frame) / 24 : frame < 35 ? 1.0f : float(59 - frame) / 24;
      line.Update(t += 0.05f);
      Fold();
    }
    EXPECT_EQ(hash_, c.hash);
    // Guards against a hash that matches only because hardly anything was drawn.
    EXPECT_GT(quads_[0], 3000u);
    quads_[0] = 0;
  }
}

TEST_F(RibbonFrames, SlidingLine) {
  auto owned = std::make_unique<ZOR_SlidingLine>();
  Winding(owned->path);
  owned->length.value = 300;
  owned->pingPong.value = 1;
  owned->showHead.value = 1;
  owned->widthParams.width.SetValue(9);
  SetEnvelope(owned->widthParams.envelope, 25, 50, 0, 200);
  SetEnvelope(owned->alphaEnvelope, 40, 90, 20, 0);
  ScriptTimeline& timeline = Script(*owned, kStateHidden, 0, 6);
  ZOR_SlidingLine& line = Attach(std::move(owned));
  Look(line.line);
  GivePicture(line.line, 2.0f);
  float t = 0;
  for (int frame = 0; frame < 61; ++frame) {
    // Frames 0, 30 and 60 are hidden with progress 0. Between them progress climbs from 1 / 29 to
    // 1, so the run holds two full passes and the start of a third.
    const int phase = frame % 30;
    timeline.state = phase == 0 ? kStateHidden : kStateVisible;
    timeline.progress = float(phase) / 29;
    line.Update(t += 0.1f);
    Fold();
  }
  EXPECT_EQ(hash_, 2704557643444544069ull);
  EXPECT_GT(quads_[0], 1000u);
}

TEST_F(RibbonFrames, ShootingLine) {
  auto owned = std::make_unique<ZOR_ShootingLine>();
  Winding(owned->path);
  owned->headSpeed.SetValue(400);
  owned->tailLength.value = 160;
  owned->spread.value = 12;
  owned->wobbleFrequency.SetValue(4000);
  owned->showHeads.value = 1;
  owned->widthParams.width.SetValue(6);
  SetEnvelope(owned->widthParams.envelope, 30, 80, 10, 60);
  // The returned timeline is not kept, as this run leaves it unchanged.
  Script(*owned, kStateVisible, 1);
  ZOR_ShootingLine& line = Attach(std::move(owned));
  line.counter.minInterval.value = 0.15f;
  line.counter.maxInterval.value = 0.4f;
  Look(line.line);
  GivePicture(line.line, 0.25f);
  float t = 0;
  for (int frame = 0; frame < 200; ++frame) {
    // The time is summed, so its rounding is part of the input; frame / 30 could differ in the
    // last bits.
    line.Update(t += 1.0f / 30);
    Fold();
  }
  EXPECT_EQ(hash_, 12249655879490134681ull);
  EXPECT_GT(quads_[1], 3000u);  // streaks
}

TEST_F(RibbonFrames, WavingLine) {
  auto owned = std::make_unique<ZOR_WavingLine>();
  owned->start.value = {40, 200, 0};
  owned->end.value = {500, 320, 0};
  owned->amplitude.value = 35;
  owned->secondMode.SetValue(60);
  owned->showHead.value = 1;
  owned->widthParams.width.SetValue(10);
  SetEnvelope(owned->widthParams.envelope, 10, 70, 40, 120);
  ZOR_WavingLine& line = Attach(std::move(owned));
  Look(line.line);
  GivePicture(line.line, 1.0f);
  for (int frame = 0; frame < 40; ++frame) {
    line.Update(0.05f * float(frame));
    Fold();
  }
  EXPECT_EQ(hash_, 7008969645881722608ull);
  EXPECT_EQ(quads_[0], 40u * 100);
}

}  // namespace
}  // namespace zor::test
