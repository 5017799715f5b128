/*
 * Checks how texture sources are stored and how a player turns them into timed frames. The first
 * group writes sources to bytes, reads them back through a MemoryArchive and compares the results;
 * hand-built byte strings stand for older versions. The second group puts pictures into a
 * document, makes it current, and lets ZOR_AlerterTextureSRC load frames by path. A player needs
 * its source assigned before LoadFrames, and LoadFrames before Update can step through pictures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/io/archive.h"
#include "player/document/doc_res_manager.h"
#include "player/document/texture_source.h"
#include "player/document/texture_source_player.h"
#include "tests/player/document_fixture.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {
namespace {

// Runs during static initialisation, so the source classes are registered before a test asks
// ReadObject to build one from the class name in its bytes.
const bool kRegistered = RegisterTextureSources();

// The archive takes ownership of the writer, so the raw pointer is taken before the move and holds
// only while the archive lives. The returned string is built before the locals are destroyed.
std::string Write(const TQ_IOF_Item& item) {
  auto out = std::make_unique<TQ_IOF_W>();
  TQ_IOF_W* bytes = out.get();
  TQ_IOF_Archive archive(std::move(out));
  item.Save(archive);
  return bytes->Bytes();
}

std::unique_ptr<ZOR_TextureSRC> ReadSource(const std::string& bytes) {
  MemoryArchive in(bytes);
  auto source = in.archive.ReadObject<ZOR_TextureSRC>();
  // Leftover bytes mean the reader and the stored layout disagree. The check is not fatal, so the
  // source is still returned and may be null.
  EXPECT_EQ(in.BytesLeft(), 0u);
  return source;
}

TEST(TextureSourceTest, FreshSourcesNameTheirOwnGuidPicture) {
  ZOR_CustomTexure a, b;
  ASSERT_EQ(a.links.size(), 1u);
  EXPECT_TRUE(GuidFromText(a.links[0]->path).has_value());
  EXPECT_EQ(a.links[0]->id, 0);
  EXPECT_NE(a.links[0]->path, b.links[0]->path);
  EXPECT_EQ(a.mainPath, a.links[0]->path);

  ImageLinkVector links;
  links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"C:\\p\\a.png", 1}));
  links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"C:\\p\\b.png", 2}));
  // With several links the name comes from the first, without its folder: C:\p\a.png gives a.png.
  EXPECT_EQ(TQ_NamedFileLinkData(links).name.value, u"a.png");
}

TEST(TextureSourceTest, OldNamedSetsKeepDefaults) {
  // Version 0: name and links only; the main key comes from the first link.
  ByteFixture v0;
  v0.Level(u"ZOR_CustomTexure", 1).Level(u"ZOR_TextureSRC", 1);
  v0.Wide(u"old").U32(1).Wide(u"a.png").U32(4).U32(0).U32(0);
  auto source = ReadSource(v0.Str());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->name.value, u"old");
  EXPECT_EQ(source->columns, 1u);
  EXPECT_EQ(source->rows, 1u);
  EXPECT_EQ(source->premultiplied, 0);
  EXPECT_EQ(source->pivot.value, (Vec3{0, 0, 0}));
  EXPECT_EQ(source->speedMode.value, -1);
  EXPECT_EQ(source->mainPath, u"a.png");
  EXPECT_EQ(source->mainId, 4);
  // The version number in the bytes is not kept: the object holds 5 after reading version 0.
  EXPECT_EQ(source->version, 5u);

  // Version 3 with a zero grid: columns and rows read as at least 1.
  ByteFixture v3;
  v3.Level(u"ZOR_ResIDTex", 1).Level(u"ZOR_TextureSRC", 1);
  // No links, then version 3, columns 0, rows 4, the main key and the premultiplied byte. The
  // stored 0 columns become 1 while the 4 rows stay.
  v3.Wide(u"n").U32(0).U32(3).U32(0).U32(4).Wide(u"m.png").U32(9).U32(0).U8(1);
  source = ReadSource(v3.Str());
  EXPECT_EQ(source->columns, 1u);
  EXPECT_EQ(source->rows, 4u);
  EXPECT_EQ(source->mainId, 9);
  EXPECT_EQ(source->premultiplied, 1);
}

TEST(TextureSourceTest, EveryKindRoundTrips) {
  ZOR_SoftCircleTex soft;
  soft.value1.value = 5;
  soft.value2.value = 7;
  soft.value3.value = -2;
  soft.columns = 4;
  soft.pivot.AssignValue({1, 2, 3});
  soft.speedMode.AssignValue(0);
  ZOR_PolygonTex polygon;
  polygon.value3.SetValue(250);
  polygon.value5.value = -9;
  ZOR_TextTexure text;
  text.text.value = u"Hi";
  text.font.size.AssignValue(33);
  text.layer.distance.AssignValue(4);
  ZOR_ResIDTex res;
  ZOR_ImgFileTex img;
  ZOR_CustomTexure custom;
  custom.premultiplied = 1;
  // The element type is spelled out because a braced list of pointers to different classes has no
  // single type to deduce.
  for (const ZOR_TextureSRC* source : std::initializer_list<const ZOR_TextureSRC*>{&soft, &polygon, &text, &res, &img, &custom}) {
    const std::string bytes = Write(*source);
    auto read = ReadSource(bytes);
    ASSERT_TRUE(read);
    const ZOR_TextureSRC& readBack = *read;
    const ZOR_TextureSRC& original = *source;
    EXPECT_EQ(typeid(readBack), typeid(original));
    // Comparing rewritten bytes covers every stored field at once, but a field that is never
    // written would go unnoticed; the value checks after the loop cover a few directly.
    EXPECT_EQ(Write(*read), bytes);
    EXPECT_EQ(Write(*source->Clone()), bytes);
  }
  auto soft2 = ReadSource(Write(soft));
  EXPECT_EQ(static_cast<ZOR_SoftCircleTex&>(*soft2).value3.value, -2);
  EXPECT_EQ(soft2->links[0]->path, soft.links[0]->path);
  auto clone = polygon.Clone();
  EXPECT_FLOAT_EQ(static_cast<ZOR_PolygonTex&>(*clone).value3.scale, 1.0f);
  EXPECT_FLOAT_EQ(static_cast<ZOR_PolygonTex&>(*clone).value3.result, 250.0f);
}

// The document holds the three-frame container under "anim.zor" and a shared
// half-transparent picture under "shared.png".
class TextureSourcePlayerTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // LoadFrames is given no document, so doc_ has to be the current one for the paths to lead to
    // these pictures.
    doc_.MakeCurrent();
    ImageFrameList& frames = doc_.GetFrameList({u"anim.zor", 0});
    frames.resize(3);
    const std::vector<uint8_t> png = SolidPng(2, 2);
    for (ImageFrame& f : frames) {
      f.data.Allocate(uint32_t(png.size()));
      std::copy(png.begin(), png.end(), f.data.Data());
      f.delay = 0.1f;
    }
    ImageFrameList& shared = doc_.GetFrameList({u"shared.png", 0});
    shared.resize(1);
    const std::vector<uint8_t> half = SolidPng(2, 2, 0x80FF8040);
    shared[0].data.Allocate(uint32_t(half.size()));
    std::copy(half.begin(), half.end(), shared[0].data.Data());
  }
  static TQ_SafePtr<ZOR_TextureSRC> Source(std::u16string path) {
    auto source = std::make_unique<ZOR_CustomTexure>();
    // A fresh source already links to its own GUID picture; without the clear, that link would
    // stay first.
    source->links.clear();
    source->links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{std::move(path), 0}));
    return TQ_SafePtr<ZOR_TextureSRC>(std::move(source));
  }
  TQ_DocResManager doc_;
};

TEST_F(TextureSourcePlayerTest, SpeedAndDirection) {
  ZOR_AlerterTextureSRC player;
  EXPECT_TRUE(player.LoadFrames(tex_filter::kNone));
  EXPECT_TRUE(player.entries.empty());
  EXPECT_FLOAT_EQ(player.speed.result, 1.0f);
  player.Update(1.0f);
  // One update counts at most 0.2 s: min(1.0, 0.2) x speed 1.0 = 0.2.
  EXPECT_FLOAT_EQ(player.speed.totalTime, 0.2f);

  player.AssignValue(Source(u"anim.zor"));
  player.direction.value = 1;
  player.LoadFrames(tex_filter::kNone);
  ASSERT_EQ(player.entries.size(), 1u);
  std::vector<uint32_t> seen;
  player.speed.totalTime = 0;
  for (int i = 0; i < 5; ++i) {
    seen.push_back(player.entries[0].frameIndex);
    // Each 0.15 s step exceeds the 0.1 s delay and moves one frame, here backwards with a wrap: 0,
    // 2, 1, 0, 2. The index is noted before the update, so the first entry is the starting frame.
    player.Update(0.15f);
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 2, 1, 0, 2}));
  // An index past the entries gives an empty list instead of failing.
  EXPECT_EQ(player.GetEntry(1).textures.size(), 0u);
  EXPECT_EQ(player.GetEntry(0).textures.size(), 3u);

  // Speed mode 0 takes the percent unscaled: raw 2 plays twice as fast.
  player.value->speedMode.value = 0;
  player.speed.SetValue(2);
  player.LoadFrames(tex_filter::kNone);
  player.speed.totalTime = 0;
  // 0.05 s stays below the 0.2 s limit, so the speed shows in full: 0.05 x 2 = 0.1.
  player.Update(0.05f);
  EXPECT_FLOAT_EQ(player.speed.totalTime, 0.1f);
}

TEST_F(TextureSourcePlayerTest, SharedTexturesArePremultipliedOnce) {
  ZOR_AlerterTextureSRC a, b;
  a.AssignValue(Source(u"shared.png"));
  b.AssignValue(Source(u"shared.png"));
  a.LoadFrames(tex_filter::kNone);
  b.LoadFrames(tex_filter::kNone);
  const TextureRef texture = a.entries.at(0).textures.at(0);
  // Both players must hold the same texture, or the repeated calls below would prove nothing.
  ASSERT_EQ(texture, b.entries.at(0).textures.at(0));
  a.PremultiplyOnce();
  b.PremultiplyOnce();
  a.PremultiplyOnce();
  uint32_t texel = 0;
  std::memcpy(&texel, texture->LevelBytes(0).data(), 4);
  // Alpha stays and each colour is multiplied by 0x80 / 256, rounded down: 0x80FF8040 becomes
  // 0x807F4020. A second pass would leave 0x803F2010.
  EXPECT_EQ(texel, 0x80u << 24 | (0xFFu * 0x80 / 256) << 16 | (0x80u * 0x80 / 256) << 8 | (0x40u * 0x80 / 256));
}

TEST_F(TextureSourcePlayerTest, StoredForm) {
  ZOR_AlerterTextureSRC player;
  player.AssignValue(Source(u"anim.zor"));
  player.speed.SetValue(250);
  player.direction.value = -1;
  auto out = std::make_unique<TQ_IOF_W>();
  TQ_IOF_W* bytes = out.get();
  TQ_IOF_Archive archive(std::move(out));
  player.Save(archive);
  MemoryArchive in(bytes->Bytes());
  ZOR_AlerterTextureSRC read;
  read.Load(in.archive);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(read.value->links.at(0)->path, u"anim.zor");
  // The raw 250 is stored as a percent and reads back as a speed of 2.5.
  EXPECT_FLOAT_EQ(read.speed.result, 2.5f);
  EXPECT_EQ(read.direction.value, -1);
}

}  // namespace
}  // namespace zor::test
