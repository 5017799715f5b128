// The oscillation group: its two sets of defaults and its stored form.
#include <gtest/gtest.h>

#include "core/groups/scale_groups.h"
#include "tests/support/counting_listener.h"
#include "tests/support/object_fixture.h"

namespace zor::test {
namespace {

// The variants differ in amplitude scale as well as default: plain multiplies the stored value by
// 0.005 (100 gives 0.5), wobble by 1 (50 gives 50). Frequency is a tenth in both, so 50 gives 5.
TEST(HarmonicParams, DefaultsOfBothVariants) {
  const HarmonicParams plain;
  EXPECT_EQ(plain.kind.value, HarmonicParams::kNone);
  EXPECT_EQ(plain.frequency.value, 50u);
  EXPECT_FLOAT_EQ(plain.frequency.result, 5.0f);
  EXPECT_EQ(plain.amplitude.value, 100u);
  EXPECT_FLOAT_EQ(plain.amplitude.result, 0.5f);
  const HarmonicParams wobble{WobbleDefaults{}};
  EXPECT_EQ(wobble.kind.value, HarmonicParams::kNone);
  EXPECT_FLOAT_EQ(wobble.frequency.result, 5.0f);
  EXPECT_EQ(wobble.amplitude.value, 50u);
  EXPECT_FLOAT_EQ(wobble.amplitude.result, 50.0f);
  // A copy has to carry the wobble result over; at the plain scale the same 50 would read 0.25.
  const HarmonicParams copy(wobble);
  EXPECT_FLOAT_EQ(copy.amplitude.result, 50.0f);
}

TEST(HarmonicParams, StoredAsAmplitudeFrequencyKind) {
  const std::string bytes = ByteFixture().U32(300).U32(20).I32(2).Str();
  HarmonicParams h;
  CountingListener amplitude, kind;
  h.amplitude.AddListener(&amplitude);
  h.kind.AddListener(&kind);
  MemoryArchive in(bytes);
  h.Load(in.archive);
  EXPECT_EQ(in.BytesLeft(), 0u);
  // 300 x 0.005; a stored amplitude above 100 is not clamped on loading.
  EXPECT_FLOAT_EQ(h.amplitude.result, 1.5f);
  EXPECT_FLOAT_EQ(h.frequency.result, 2.0f);
  EXPECT_EQ(h.kind.value, HarmonicParams::kNoise);
  EXPECT_EQ(amplitude.calls, 1);  // the scaled values tell their listeners
  EXPECT_EQ(kind.calls, 0);       // the kind is assigned directly
  EXPECT_EQ(WrittenBytes([&](TQ_IOF_Archive& a) { h.Save(a); }), bytes);
  // Locals die in reverse order, so the listeners go before the group and must be detached while
  // they still exist.
  h.amplitude.RemoveListener(&amplitude);
  h.kind.RemoveListener(&kind);
}

}  // namespace
}  // namespace zor::test
