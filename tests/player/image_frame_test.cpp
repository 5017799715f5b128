#include <gtest/gtest.h>

#include "player/device/frame_texture_set.h"
#include "player/document/image_frame.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {
namespace {

std::string ContainerBytes(std::u16string_view kind) {
  return ByteFixture().Bytes(":ZOR:").Wide(kind).U32(1).U32(1).U32(6).Bytes("PPPPPP").F32(0.1f).Str();
}

std::span<const uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(ImageContainerTest, ParsesTheExactLayout) {
  const std::string bytes = ContainerBytes(u"IMG");
  ASSERT_EQ(bytes.size(), 37u);
  ImageFrameList frames;
  ASSERT_TRUE(ParseImageContainer(Span(bytes), frames));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].data.Size(), 6u);
  EXPECT_FLOAT_EQ(frames[0].delay, 0.1f);
  EXPECT_EQ(WriteImageContainer(frames), std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(ImageContainerTest, RejectsOtherBlocksAndLeavesFramesAlone) {
  std::string wrongMarker = ContainerBytes(u"IMG");
  wrongMarker[1] = 'z';
  std::vector<std::string> rejected = {wrongMarker, ContainerBytes(u"IMGX"), ContainerBytes(u"img"),
                                       ContainerBytes(u"IM"), ":ZOR"};
  const std::string whole = ContainerBytes(u"IMG");
  for (size_t cut = 0; cut < whole.size(); ++cut) rejected.push_back(whole.substr(0, cut));
  rejected.push_back(ByteFixture().Bytes(":ZOR:").Wide(u"IMG").U32(0x40000000).Str());
  for (const std::string& block : rejected) {
    ImageFrameList frames(2);
    frames[0].delay = 9;
    EXPECT_FALSE(ParseImageContainer(Span(block), frames)) << block.size();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].delay, 9);
  }
}

// Steps a set with the given delays through the times; returns the index and start
// time after each call.
std::vector<std::pair<uint32_t, float>> Walk(std::vector<float> delays, std::vector<float> times, bool forward) {
  FrameTextureSet set;
  set.delays = std::move(delays);
  std::vector<std::pair<uint32_t, float>> out;
  for (float t : times) {
    forward ? set.AdvanceForward(t) : set.AdvanceBackward(t);
    out.emplace_back(set.frameIndex, set.startTime);
  }
  return out;
}

TEST(FrameSteppingTest, Tables) {
  using Steps = std::vector<std::pair<uint32_t, float>>;
  // Forward, delays 0.1 and 0.2: frame 1 after t > 0.1 (start 0.1), frame 0 after t > 0.3.
  EXPECT_EQ(Walk({0.1f, 0.2f}, {0.05f, 0.1f, 0.15f, 0.29f, 0.35f}, true),
            (Steps{{0, 0}, {0, 0}, {1, 0.1f}, {1, 0.1f}, {0, 0.1f + 0.2f}}));
  // Backward with three frames: 0, 2, 1, 0, 2.
  const Steps backward = Walk({0.1f, 0.1f, 0.1f}, {0, 0.15f, 0.25f, 0.35f, 0.45f}, false);
  std::vector<uint32_t> indices;
  for (const auto& s : backward) indices.push_back(s.first);
  EXPECT_EQ(indices, (std::vector<uint32_t>{0, 2, 1, 0, 2}));
  // One step per call, however late.
  EXPECT_EQ(Walk({0.1f, 0.1f, 0.1f}, {5.0f}, true), (Steps{{1, 0.1f}}));
  // Time going back restarts the current frame at t.
  EXPECT_EQ(Walk({0.1f, 0.2f}, {0.15f, 0.05f, 0.1f}, true), (Steps{{1, 0.1f}, {1, 0.05f}, {1, 0.05f}}));
  // No delays: never steps.
  EXPECT_EQ(Walk({}, {1.0f}, true), (Steps{{0, 0}}));
}

TEST(FrameSteppingTest, TextureListStartsTheNextFrameAtT) {
  TextureList list;
  list.delays = {0.1f, 0.1f};
  FrameStepper::Advance(list, 0.25f);
  EXPECT_EQ(list.frameIndex, 1u);
  EXPECT_EQ(list.startTime, 0.25f);
  // More delays than textures: the current texture is none rather than past the end.
  EXPECT_EQ(list.Current(), nullptr);
}

}  // namespace
}  // namespace zor::test
