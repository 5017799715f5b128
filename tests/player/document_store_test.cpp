#include <gtest/gtest.h>

#include "core/io/archive.h"
#include "player/document/doc_res_manager.h"
#include "tests/player/document_fixture.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {
namespace {

const Guid kGuid = *GuidFromText(u"{01234567-89AB-CDEF-0123-456789ABCDEF}");

// One store per version, by hand: A.1 "pic.png"/7 with one picture and "anim.png"/1
// with three pictures and three delays; B "pic.png"/7 (again) and "snd.wav"/0; C one
// GUID picture; D "frames.png"/3 twice (the first one wins).
ByteFixture StoreFixture(uint32_t version, const std::string& png) {
  ByteFixture f;
  f.Level(u"TQ_DocResManager", version);
  f.U32(2);
  f.Wide(u"anim.png").U32(1).U32(0).U32(3);
  for (int i = 0; i < 3; ++i) f.IdNamedData(0, u"", png, u"anim.png");
  f.Wide(u"pic.png").U32(7).U32(0).U32(1).IdNamedData(0, u"", png, u"pic.png");
  f.U32(1).Wide(u"anim.png").U32(1).U32(0).U32(3).F32(0.1f).F32(0.2f).F32(0.3f);
  if (version == 1) return f;
  f.U32(2);
  f.Wide(u"pic.png").U32(7).U32(0).U32(1).IdNamedData(0, u"", "other", u"other.png");
  f.Wide(u"snd.wav").U32(0).U32(0).U32(1).IdNamedData(0, u"", "RIFF", u"snd.wav");
  if (version == 2) return f;
  f.U32(1).Wide(u"{01234567-89AB-CDEF-0123-456789ABCDEF}").Wide(u"guid pic").U8(1).NamedData(png, u"g.png");
  if (version == 3) return f;
  f.U32(2);
  f.Wide(u"frames.png").U32(3).U32(0).U32(1).U32(1).U32(2).Bytes("ab").F32(0.5f);
  f.Wide(u"frames.png").U32(3).U32(0).U32(1).U32(1).U32(3).Bytes("xyz").F32(0.7f);
  return f;
}

std::unique_ptr<TQ_DocResManager> Read(const ByteFixture& f) {
  MemoryArchive in(f.Str());
  auto document = ReadDocManager(in.archive);
  EXPECT_EQ(in.BytesLeft(), 0u);
  return document;
}

class DocumentStoreTest : public DocumentTest {};

TEST_F(DocumentStoreTest, EachVersionReadsItsParts) {
  const std::string png = AsString(SolidPng(6, 3));
  struct Case {
    uint32_t version;
    bool plain, guid, frames;
  };
  for (const Case c : {Case{1, false, false, false}, Case{2, true, false, false}, Case{3, true, true, false},
                       Case{4, true, true, true}, Case{0, true, true, true}}) {
    SCOPED_TRACE(c.version);
    auto doc = Read(StoreFixture(c.version, png));
    TextureList& pic = doc->GetTextures({u"pic.png", 7});
    ASSERT_EQ(pic.textures.size(), 1u);
    EXPECT_TRUE(pic.textures[0]);
    EXPECT_EQ(pic.width, 6u);
    EXPECT_EQ(pic.height, 3u);
    EXPECT_FLOAT_EQ(pic.aspect, 0.5f);
    EXPECT_TRUE(pic.delays.empty());
    // The A.1 records win over the B records of the same key.
    ASSERT_EQ(doc->GetLinkFiles({u"pic.png", 7}).size(), 1u);
    EXPECT_EQ(doc->GetLinkFiles({u"pic.png", 7})[0].path, u"pic.png");
    EXPECT_EQ(doc->GetLinkFiles({u"snd.wav", 0}).size(), c.plain ? 1u : 0u);
    EXPECT_EQ(bool(doc->GetGuidTextureSlot({kGuid, {}, 0})), c.guid);
    EXPECT_EQ(doc->GetFrameList(GuidToString(kGuid)).size(), c.guid ? 1u : 0u);
    const ImageFrameList& frames = doc->GetFrameList({u"frames.png", 3});
    ASSERT_EQ(frames.size(), c.frames ? 1u : 0u);
    if (c.frames) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(frames[0].data.Data()), frames[0].data.Size()), "ab");
      EXPECT_FLOAT_EQ(frames[0].delay, 0.5f);
    }
  }
}

// The records the store keeps are the ones it read, whole: bytes, size, id and
// module, in A.1 and in B alike; a GUID picture's frame holds its bytes.
TEST_F(DocumentStoreTest, KeptRecordsHoldWhatWasRead) {
  const std::string png = AsString(SolidPng(2, 2));
  ByteFixture f;
  f.Level(u"TQ_DocResManager", 4);
  f.U32(1).Wide(u"pic.png").U32(7).U32(0).U32(2);
  f.IdNamedData(11, u"a.dll", png, u"pic.png").IdNamedData(12, u"b.dll", "second", u"second.png");
  f.U32(0);
  f.U32(1).Wide(u"snd.wav").U32(0).U32(0).U32(1).IdNamedData(13, u"c.dll", "RIFF", u"snd.wav");
  f.U32(1).Wide(u"{01234567-89AB-CDEF-0123-456789ABCDEF}").Wide(u"guid pic").U8(1).NamedData(png, u"g.png");
  f.U32(0);
  auto doc = Read(f);
  struct Expected {
    LinkKey key;
    size_t index;
    std::string bytes;
    uint32_t id;
    zor_string module, path;
  };
  for (const Expected& e : {Expected{{u"pic.png", 7}, 0, png, 11, u"a.dll", u"pic.png"},
                            Expected{{u"pic.png", 7}, 1, "second", 12, u"b.dll", u"second.png"},
                            Expected{{u"snd.wav", 0}, 0, "RIFF", 13, u"c.dll", u"snd.wav"}}) {
    SCOPED_TRACE(ToUtf8(e.path));
    const EmbeddedFileList& records = doc->GetLinkFiles(e.key);
    ASSERT_GT(records.size(), e.index);
    const EmbeddedFile& r = records[e.index];
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), e.bytes);
    EXPECT_EQ(r.size, e.bytes.size());
    EXPECT_EQ(r.id, e.id);
    EXPECT_EQ(r.module, e.module);
    EXPECT_EQ(r.path, e.path);
  }
  const ImageFrameList& frames = doc->GetFrameList(GuidToString(kGuid));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(frames[0].data.Data()), frames[0].data.Size()), png);
}

TEST_F(DocumentStoreTest, SeveralPicturesTakeTheirDelays) {
  auto doc = Read(StoreFixture(4, AsString(SolidPng(2, 2))));
  const TextureList& anim = doc->GetTextures({u"anim.png", 1});
  EXPECT_EQ(anim.textures.size(), 3u);
  EXPECT_EQ(anim.delays, (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

TEST_F(DocumentStoreTest, GuidPictureBecomesTextureAndOneFrame) {
  auto doc = Read(StoreFixture(3, AsString(SolidPng(4, 4))));
  const ImageFrameList& frames = doc->GetFrameList({u"{01234567-89AB-CDEF-0123-456789ABCDEF}", 0});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].delay, 0.0f);
  EXPECT_TRUE(frames[0].name.empty());
  EXPECT_EQ(doc->GetGuidTextureSlot({kGuid, u"another name", 0})->Width(), 4u);
}

TEST_F(DocumentStoreTest, CountsBeyondTheBytesRefuseTheStore) {
  const ByteFixture whole = StoreFixture(4, AsString(SolidPng(2, 2)));
  // Every cut of the store ends early somewhere: the reader refuses it.
  for (size_t cut = whole.Str().size() - 1; cut > 24; cut -= 7) {
    MemoryArchive in(whole.Str().substr(0, cut));
    EXPECT_THROW(ReadDocManager(in.archive), StreamFormatError) << cut;
  }
  ByteFixture huge;
  huge.Level(u"TQ_DocResManager", 4).U32(0xFFFFFFFF);
  MemoryArchive in(huge.Str());
  EXPECT_THROW(ReadDocManager(in.archive), StreamFormatError);
  ByteFixture bigFrame;
  bigFrame.Level(u"TQ_DocResManager", 4).U32(0).U32(0).U32(0).U32(0);
  bigFrame.U32(1).Wide(u"f").U32(0).U32(0).U32(1).U32(1).U32(0x7FFFFFFF).F32(0);
  MemoryArchive in2(bigFrame.Str());
  EXPECT_THROW(ReadDocManager(in2.archive), StreamFormatError);
}

TEST_F(DocumentStoreTest, MinimalEmptyStore) {
  ByteFixture f;
  f.Level(u"TQ_DocResManager", 4).U32(0).U32(0).U32(0).U32(0).U32(0);
  auto doc = Read(f);
  EXPECT_TRUE(doc->GetLinkFiles({u"x", 0}).empty());
}

TEST_F(DocumentStoreTest, SaveWritesWhatTheLinksStaged) {
  const std::string png = AsString(SolidPng(2, 2));
  auto doc = Read(StoreFixture(4, png));
  doc->MakeCurrent();
  doc->StoreLinkData({u"anim.png", 1});
  doc->StoreLinkData({u"", 2});  // an empty path stages nothing
  doc->StorePlainLinkData({u"snd.wav", 0});
  EmbeddedFile named;
  named.path = u"g.png";
  named.bytes.assign(png.begin(), png.end());
  named.size = uint32_t(png.size());
  doc->StoreGuidPicture({kGuid, u"guid pic", 1}, named);
  doc->GetImageTextures({u"frames.png", 3}, tex_filter::kNone);
  doc->StoreLinkData({u"frames.png", 3});

  auto out = std::make_unique<TQ_IOF_W>();
  TQ_IOF_W* bytes = out.get();
  TQ_IOF_Archive archive(std::move(out));
  doc->Save(archive);

  ByteFixture expected;
  expected.Level(u"TQ_DocResManager", 4).U32(1).Wide(u"anim.png").U32(1).U32(0).U32(3);
  for (int i = 0; i < 3; ++i) expected.IdNamedData(0, u"", png, u"anim.png");
  expected.U32(2).Wide(u"anim.png").U32(1).U32(0).U32(3).F32(0.1f).F32(0.2f).F32(0.3f);
  expected.Wide(u"frames.png").U32(3).U32(0).U32(1).F32(0.5f);
  expected.U32(1).Wide(u"snd.wav").U32(0).U32(0).U32(1).IdNamedData(0, u"", "RIFF", u"snd.wav");
  expected.U32(1).Wide(u"{01234567-89AB-CDEF-0123-456789ABCDEF}").Wide(u"guid pic").U8(1).NamedData(png, u"g.png");
  expected.U32(1).Wide(u"frames.png").U32(3).U32(0).U32(1).U32(1).U32(2).Bytes("ab").F32(0.5f);
  EXPECT_EQ(bytes->Bytes(), expected.Str());

  // Saving empties the staging: a second save writes an empty store.
  auto again = std::make_unique<TQ_IOF_W>();
  TQ_IOF_W* second = again.get();
  TQ_IOF_Archive archive2(std::move(again));
  doc->Save(archive2);
  EXPECT_EQ(second->Bytes().size(), ByteFixture().Level(u"TQ_DocResManager", 4).Size() + 20);
}

TEST_F(DocumentStoreTest, DocumentCacheIsCurrentWhileItLives) {
  ResourceCache app;
  SetApplicationResourceCache(&app);
  {
    TQ_DocResManager doc;
    doc.MakeCurrent();
    EXPECT_EQ(&CurrentResourceCache(), &doc.Cache());
    EXPECT_EQ(CurrentDocument(), &doc);
  }
  EXPECT_EQ(&CurrentResourceCache(), &app);
  EXPECT_EQ(CurrentDocument(), nullptr);
  SetApplicationResourceCache(nullptr);
}

}  // namespace
}  // namespace zor::test
