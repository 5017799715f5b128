// The fake lake's stored form: both versions read field by field from bytes
// built by hand, written back as the newest, and refused when cut short.
#include <gtest/gtest.h>

#include "core/io/class_names.h"
#include "core/io/registry.h"
#include "fx/renderers/fake_lake.h"
#include "tests/fx/renderers/renderer_fixtures.h"

namespace zor::test {
namespace {

const Guid kMapGuid{0xA1B2C3D4, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 1, 2, 3, 4}};

ByteFixture& MapFields(ByteFixture& f, const Guid& guid = kMapGuid) {
  return f.Wide(GuidToText(guid)).Wide(u"ripples").U8(0);
}

std::string LakeV2(uint32_t height = 40, int32_t detail = 2) {
  ByteFixture f;
  f.Level(u"FakeLake2D", 2).U32(150).U32(75).U32(height).U32(60).U32(50).U32(20);
  f.U32(30).U32(12).I32(detail).U32(0x00FF8040);
  MapFields(f);
  return SlideLevel(f, u"lake.jpg", 3).Str();
}

TEST(FakeLakeStoredForm, VersionTwoFieldByFieldAndBackByteForByte) {
  const std::string bytes = LakeV2();
  const auto lake = ReadRenderer<FakeLake2D>(bytes);
  ASSERT_TRUE(lake);
  EXPECT_EQ(lake->rippleScale.value, 150u);
  EXPECT_FLOAT_EQ(lake->rippleScale.result, 1.5f);
  EXPECT_EQ(lake->waveSpeed.value, 75u);
  EXPECT_FLOAT_EQ(lake->waveSpeed.result, 1.5f);
  EXPECT_EQ(lake->waterHeight.value, 40u);
  EXPECT_FLOAT_EQ(lake->waterHeight.result, 0.3f);
  EXPECT_EQ(lake->flatten.value, 60u);
  EXPECT_FLOAT_EQ(lake->tintStrength.result, 0.4f);
  EXPECT_FLOAT_EQ(lake->tintFade.result, 0.2f);
  EXPECT_EQ(lake->bumpAmplitude.value, 30u);
  EXPECT_EQ(lake->shoreBlend.value, 12u);
  EXPECT_EQ(lake->mirrorDetail.value, 2);
  EXPECT_EQ(lake->waterColour.value, 0x00FF8040u);
  EXPECT_EQ(lake->normalMapGuid, kMapGuid);
  EXPECT_EQ(lake->normalMapName, u"ripples");
  EXPECT_EQ(lake->normalMapFlag, 0);
  EXPECT_EQ(lake->pictureLink.path, u"lake.jpg");
  EXPECT_EQ(Saved(*lake), bytes);
}

// Version 1 carries only the map's GUID, name and flag: every other field
// keeps its default, and the lake is written back as version 2.
TEST(FakeLakeStoredForm, VersionOneKeepsTheDefaults) {
  ByteFixture v1;
  MapFields(v1.Level(u"FakeLake2D", 1));
  SlideLevel(v1, u"lake.jpg", 3);
  const auto lake = ReadRenderer<FakeLake2D>(v1.Str());
  ASSERT_TRUE(lake);
  EXPECT_EQ(lake->normalMapGuid, kMapGuid);
  EXPECT_EQ(lake->normalMapName, u"ripples");
  EXPECT_FLOAT_EQ(lake->waveSpeed.result, 1.0f);
  EXPECT_FLOAT_EQ(lake->rippleScale.result, 1.0f);
  EXPECT_FLOAT_EQ(lake->waterHeight.result, 0.375f);
  EXPECT_FLOAT_EQ(lake->flatten.result, 1.0f);
  EXPECT_FLOAT_EQ(lake->tintStrength.result, 0.248f);
  EXPECT_FLOAT_EQ(lake->tintFade.result, 0.58f);

  ByteFixture v2;
  v2.Level(u"FakeLake2D", 2).U32(100).U32(50).U32(25).U32(100).U32(31).U32(58);
  v2.U32(25).U32(7).I32(1).U32(0x408000);
  MapFields(v2);
  SlideLevel(v2, u"lake.jpg", 3);
  EXPECT_EQ(Saved(*lake), v2.Str());
}

// Hostile values are kept as stored (and written back); only their use is bounded.
TEST(FakeLakeStoredForm, OutOfRangeValuesAreKeptAsStored) {
  const std::string bytes = LakeV2(150, 30);
  const auto lake = ReadRenderer<FakeLake2D>(bytes);
  ASSERT_TRUE(lake);
  EXPECT_EQ(lake->waterHeight.value, 150u);
  EXPECT_EQ(lake->mirrorDetail.value, 30);
  EXPECT_NEAR(lake->WaterShare(), 0.005f, 1e-6f);
  EXPECT_EQ(Saved(*lake), bytes);
}

// A GUID text that does not parse reads as the null GUID.
TEST(FakeLakeStoredForm, UnreadableGuidTextIsTheNullGuid) {
  ByteFixture f;
  f.Level(u"FakeLake2D", 1).Wide(u"{not a guid}").Wide(u"").U8(1);
  SlideLevel(f, u"", 0);
  const auto lake = ReadRenderer<FakeLake2D>(f.Str());
  ASSERT_TRUE(lake);
  EXPECT_TRUE(lake->normalMapGuid.IsNull());
}

TEST(FakeLakeStoredForm, EveryCutShortRefusesTheRead) { ExpectEveryCutRefused(LakeV2()); }

TEST(FakeLakeStoredForm, NewLakesGetTheirOwnMapGuid) {
  FakeLake2D a, b;
  EXPECT_FALSE(a.normalMapGuid.IsNull());
  EXPECT_NE(a.normalMapGuid, b.normalMapGuid);
  EXPECT_EQ(a.normalMapFlag, 1);
  EXPECT_TRUE(IsStoredClassName(ClassFamily::kSlideRenderer, FakeLake2D::kStoredName));
  EXPECT_EQ(IOF_Virtual_ReaderII<TQ_2D_Light>::Find(FakeLake2D::kStoredName),
            &(IOF_Virtual_ReaderT_II<FakeLake2D, TQ_2D_Light>::Instance()));
}

}  // namespace
}  // namespace zor::test
