#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/io/archive.h"
#include "platform/effects/effect_registry.h"
#include "player/document/doc_res_manager.h"
#include "tests/player/document_fixture.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {
namespace {

const LinkKey kModulePicture{u"C:\\Program Files\\x\\Common_Res.dll", 5};

EmbeddedFile Record(std::u16string path, const std::vector<uint8_t>& bytes, uint32_t id = 0,
                    std::u16string module = {}) {
  EmbeddedFile e;
  e.path = std::move(path);
  e.bytes = bytes;
  e.size = uint32_t(bytes.size());
  e.id = id;
  e.module = std::move(module);
  return e;
}

class DocumentLookupTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc_.MakeCurrent();
  }
  TQ_DocResManager doc_;
};

TEST_F(DocumentLookupTest, TexturesByLinkKind) {
  // Empty path: the player's own picture with the id.
  EXPECT_EQ(doc_.GetTextures({u"", 2}).width, 4u);
  // A module link while no module pack exists: no texture; its stored record is made.
  EXPECT_EQ(doc_.GetTextures(kModulePicture).textures.at(0), nullptr);
  EXPECT_EQ(doc_.GetLinkFiles(kModulePicture).at(0).module, kModulePicture.path);
  // Any other path: nothing is loaded, not even a file that lies on disk, and
  // records filed for it are neither decoded here nor changed (a project's
  // pictures become textures while it is read).
  const LinkKey onDisk{FromUtf8(WriteFile("pic.png", SolidPng(2, 2))), 1};
  EXPECT_TRUE(doc_.GetTextures(onDisk).textures.empty());
  const LinkKey carried{u"carried.png", 1};
  AppendRecordCopy(doc_.GetLinkFiles(carried), Record(u"carried.png", SolidPng(2, 2)));
  EXPECT_TRUE(doc_.GetTextures(carried).textures.empty());
  ASSERT_EQ(doc_.GetLinkFiles(carried).size(), 1u);
  EXPECT_EQ(doc_.GetLinkFiles(carried)[0].size, uint32_t(SolidPng(2, 2).size()));
  // Another module name never opens a pack, even one that exists.
  WriteModulePack({{"DDS", 5u, "", SolidPng(16, 8)}, {"DDS", 6u, "", SolidPng(16, 8)}});
  EXPECT_EQ(doc_.GetTextures({u"other.dll", 5}).textures.at(0), nullptr);
  // The module appears later: a key not looked up before finds it, and so
  // does a key whose lookup found no module (it is asked for again).
  const TextureList& found = doc_.GetTextures({kModulePicture.path, 6});
  ASSERT_TRUE(found.textures.at(0));
  EXPECT_EQ(found.width, 16u);
  EXPECT_FLOAT_EQ(found.aspect, 0.5f);
  const TextureList& retried = doc_.GetTextures(kModulePicture);
  ASSERT_TRUE(retried.textures.at(0));
  EXPECT_EQ(retried.width, 16u);
}

// Each lookup keeps its own answer: a key that is no picture may still be a
// list. Only bytes the module carries that do not decode are remembered; a
// picture it does not carry is looked for again at every lookup. Whether a
// lookup ran shows in the record it files for a key without records.
TEST_F(DocumentLookupTest, EachLookupRemembersOnlyWhatDidNotDecode) {
  ByteFixture list;
  list.U32(1).F32(0.25f).U32(2);
  list.IdNamedData(0, u"", AsString(SolidPng(6, 2)), u"a.png").IdNamedData(0, u"", AsString(SolidPng(4, 4)), u"b.png");
  WriteModulePack({{"DDS", 40u, "", std::vector<uint8_t>(list.Str().begin(), list.Str().end())},
                   {"DDS", 43u, "", std::vector<uint8_t>{'n', 'o', 'p', 'e'}}});
  const LinkKey listKey{u"common_res.dll", 40};
  EXPECT_EQ(doc_.GetTextures(listKey).textures.at(0), nullptr);  // a list is no picture
  const TextureList& read = doc_.GetModuleImageTextures(listKey);
  ASSERT_EQ(read.textures.size(), 2u);
  EXPECT_TRUE(read.textures[0] && read.textures[1]);
  EXPECT_EQ(&doc_.GetTextures(listKey), &read);  // a list that holds textures answers both

  struct Case {
    const char* what;
    LinkKey key;
    size_t recordsAfterSecondLookup;
  };
  const Case cases[] = {
      {"carried, does not decode: decoded once", {u"common_res.dll", 43}, 0},
      {"not carried: looked for again", {u"common_res.dll", 44}, 1},
      {"another module, never there: looked for again", {u"other.dll", 43}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(doc_.GetTextures(c.key).textures.at(0), nullptr);
    doc_.GetLinkFiles(c.key).clear();
    EXPECT_EQ(doc_.GetTextures(c.key).textures.at(0), nullptr);
    EXPECT_EQ(doc_.GetLinkFiles(c.key).size(), c.recordsAfterSecondLookup);
  }
}

// A link that is neither a module nor the player gets an empty entry in the
// link files; records a store read later files under its key then stay out
// (an existing key keeps its records).
TEST_F(DocumentLookupTest, OtherPathsGetAnEmptyRecordsEntry) {
  const LinkKey looked{u"looked.png", 1}, unseen{u"unseen.png", 1};
  EXPECT_TRUE(doc_.GetTextures(looked).textures.empty());
  ByteFixture store;
  store.U32(0).U32(0);  // no texture link files, no delays
  store.U32(2);         // plain link files
  for (const LinkKey& key : {looked, unseen}) {
    store.Wide(key.path).U32(1).U32(0).U32(1);
    store.IdNamedData(0, key.path, "bytes", key.path);
  }
  MemoryArchive in(store.Str());
  ASSERT_TRUE(doc_.ReadStore(in.archive, 2));
  EXPECT_TRUE(doc_.GetLinkFiles(looked).empty());
  EXPECT_EQ(doc_.GetLinkFiles(unseen).size(), 1u);
}

// A module link whose carried bytes did not decode while the project was read
// still gets its one lookup in the module.
TEST_F(DocumentLookupTest, CarriedBytesThatFailStillGetTheModulesPicture) {
  ByteFixture store;
  store.U32(1).Wide(kModulePicture.path).U32(5).U32(0).U32(1);
  store.IdNamedData(5, kModulePicture.path, "not a picture", u"pic.png");
  store.U32(0);
  MemoryArchive in(store.Str());
  doc_.ReadStore(in.archive, 1);  // no module yet: the record leaves an empty slot
  WriteModulePack({{"DDS", 5u, "", SolidPng(16, 8)}});
  const TextureList& list = doc_.GetTextures(kModulePicture);
  ASSERT_EQ(list.textures.size(), 1u);
  EXPECT_TRUE(list.textures[0]);
  EXPECT_EQ(list.width, 16u);
}

TEST_F(DocumentLookupTest, CacheRoutesRecords) {
  ResourceCache& cache = doc_.Cache();
  // Module missing, bytes carried: made from the bytes; no bytes: 800 x 600 and nothing.
  EXPECT_EQ(cache.GetTexture(Record({}, SolidPng(2, 2), 5, u"common_res.dll")).width, 2u);
  const TextureInfo none = cache.GetTexture(Record({}, {}, 6, u"common_res.dll"));
  EXPECT_EQ(none.texture, nullptr);
  EXPECT_EQ(none.width, 800u);
  EXPECT_FLOAT_EQ(none.aspect, 0.75f);
  // A path with bytes never reads the disk.
  EXPECT_EQ(cache.GetTexture(Record(u"/no/such.png", SolidPng(3, 1))).width, 3u);
  // A file is loaded once.
  const std::string path = WriteFile("p.png", SolidPng(5, 5));
  const TextureInfo a = cache.LoadTextureFile(Record(FromUtf8(path), {}));
  EXPECT_EQ(a.texture, cache.LoadTextureFile(Record(FromUtf8(path), {})).texture);
  ASSERT_TRUE(a.texture);
  // Own resources: the default texture with its full chain; a missing id fails.
  TextureRef own;
  EXPECT_FALSE(LoadTextureFromResource(77, own, false));
  EXPECT_EQ(cache.GetDefaultTexture()->LevelCount(), 3u);
}

TEST_F(DocumentLookupTest, ModuleImageLists) {
  const std::vector<uint8_t> png = SolidPng(6, 2);
  ByteFixture list;
  list.U32(2).F32(0.25f).F32(0.5f).U32(2);
  list.IdNamedData(0, u"", AsString(png), u"a.png").IdNamedData(0, u"", AsString(SolidPng(4, 4)), u"b.png");
  ByteFixture cut;
  cut.U32(1).F32(0.25f).U32(3).IdNamedData(0, u"", AsString(png), u"a.png");
  ByteFixture broken;
  broken.U32(0).U32(1).IdNamedData(0, u"", "not a picture", u"c.png");
  WriteModulePack({{"DDS", 40u, "", std::vector<uint8_t>(list.Str().begin(), list.Str().end())},
                   {"DDS", 41u, "", std::vector<uint8_t>(cut.Str().begin(), cut.Str().end())},
                   {"DDS", 42u, "", std::vector<uint8_t>(broken.Str().begin(), broken.Str().end())}});
  const TextureList& read = doc_.GetModuleImageTextures({u"common_res.dll", 40});
  EXPECT_EQ(read.delays, (std::vector<float>{0.25f, 0.5f}));
  ASSERT_EQ(read.textures.size(), 2u);
  EXPECT_EQ(read.width, 4u);
  EXPECT_EQ(doc_.GetLinkFiles({u"common_res.dll", 40}).size(), 2u);
  // Pictures that do not decode are decoded once: a later call neither reads
  // the list again nor refiles its records.
  const LinkKey brokenKey{u"common_res.dll", 42};
  ASSERT_EQ(doc_.GetModuleImageTextures(brokenKey).textures.size(), 1u);
  EXPECT_EQ(doc_.GetModuleImageTextures(brokenKey).textures[0], nullptr);
  doc_.GetLinkFiles(brokenKey).at(0).path = u"seen";
  doc_.GetModuleImageTextures(brokenKey);
  EXPECT_EQ(doc_.GetLinkFiles(brokenKey).at(0).path, u"seen");
  // A list that runs past its resource counts as no resource.
  EXPECT_TRUE(doc_.GetModuleImageTextures({u"common_res.dll", 41}).textures.empty());
  EXPECT_TRUE(doc_.GetLinkFiles({u"common_res.dll", 41}).empty());
}

TEST_F(DocumentLookupTest, FrameTexturesFromFilesModulesAndContainers) {
  // 300 x 200 in a 512 x 256 texture: scales with filter none, 1.0 otherwise.
  const std::string path = WriteFile("big.png", SolidPng(300, 200));
  const FrameTextureSet& none = doc_.GetImageTextures({FromUtf8(path), 1}, tex_filter::kNone);
  ASSERT_EQ(none.textures.size(), 1u);
  EXPECT_EQ(none.textureWidth, 512u);
  EXPECT_EQ(none.textureHeight, 256u);
  EXPECT_FLOAT_EQ(none.uScale, 300.0f / 512.0f);
  EXPECT_FLOAT_EQ(none.vScale, 200.0f / 256.0f);
  EXPECT_FLOAT_EQ(none.aspect, 200.0f / 300.0f);
  EXPECT_EQ(doc_.GetFrameList({FromUtf8(path), 1}).at(0).name, u"");  // no backslash in the path
  const FrameTextureSet& mirrored = doc_.GetImageTextures({FromUtf8(path), 2}, 0x70004);
  EXPECT_FLOAT_EQ(mirrored.uScale, 1.0f);

  // Files of 5 bytes are not loaded, 6 bytes become one frame; gif files never load.
  const std::string five = WriteFile("five.png", {1, 2, 3, 4, 5});
  const std::string six = WriteFile("six.png", {1, 2, 3, 4, 5, 6});
  const std::string gif = WriteFile("anim.gif", TwoFrameGif());
  EXPECT_TRUE(doc_.GetImageTextures({FromUtf8(five), 0}, tex_filter::kNone).textures.empty());
  EXPECT_EQ(doc_.GetImageTextures({FromUtf8(six), 0}, tex_filter::kNone).textures.size(), 1u);
  EXPECT_TRUE(doc_.GetImageTextures({FromUtf8(gif), 0}, tex_filter::kNone).textures.empty());

  // The same gif carried in the project: one DXT1 texture per frame.
  ImageFrameList& carried = doc_.GetFrameList({FromUtf8(gif), 0});
  carried.resize(2);
  for (ImageFrame& f : carried) {
    const std::vector<uint8_t> bytes = TwoFrameGif();
    f.data.Allocate(uint32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), f.data.Data());
  }
  const FrameTextureSet& gifSet = doc_.GetImageTextures({FromUtf8(gif), 0}, tex_filter::kNone);
  ASSERT_EQ(gifSet.textures.size(), 2u);
  EXPECT_EQ(gifSet.textures[1]->Format(), gfx::D3DFMT_DXT1);

  // Frames that do not decode are decoded once: the set keeps its empty slot
  // even when the frame's bytes would decode later.
  const LinkKey bad{u"bad.png", 3};
  ImageFrameList& badFrames = doc_.GetFrameList(bad);
  badFrames.resize(1);
  badFrames[0].data.Allocate(7);
  std::fill(badFrames[0].data.Data(), badFrames[0].data.Data() + 7, uint8_t(1));
  ASSERT_EQ(doc_.GetImageTextures(bad, tex_filter::kNone).textures.size(), 1u);
  EXPECT_EQ(doc_.GetImageTextures(bad, tex_filter::kNone).textures[0], nullptr);
  const std::vector<uint8_t> good = SolidPng(2, 2);
  badFrames[0].data.Allocate(uint32_t(good.size()));
  std::copy(good.begin(), good.end(), badFrames[0].data.Data());
  EXPECT_EQ(doc_.GetImageTextures(bad, tex_filter::kNone).textures[0], nullptr);

  // A module link whose module is missing takes the player's own picture.
  EXPECT_EQ(doc_.GetImageTextures({u"common_res.dll", 9}, tex_filter::kNone).width, 8u);

  // A container in the module: one texture per frame, with its delays.
  ImageFrameList frames(2);
  for (size_t i = 0; i < 2; ++i) {
    const std::vector<uint8_t> p = SolidPng(2 + uint32_t(i), 2);
    frames[i].data.Allocate(uint32_t(p.size()));
    std::copy(p.begin(), p.end(), frames[i].data.Data());
    frames[i].delay = 0.1f * float(i + 1);
  }
  WriteModulePack({{"DDS", 30u, "", WriteImageContainer(frames)}});
  const FrameTextureSet& set = doc_.GetImageTextures({u"common_res.dll", 30}, tex_filter::kNone);
  EXPECT_EQ(set.textures.size(), 2u);
  EXPECT_EQ(set.delays, (std::vector<float>{0.1f, 0.2f}));
  EXPECT_EQ(set.width, 3u);
}

// An effect of our own that only the owner's family reaches.
const char* const kOwnerFamily = "LookupTestFamily";
void RegisterOwnerFamily() {
  auto d = std::make_shared<EffectDescription>();
  d->techniques = {{"OwnerTechnique", {}}};
  ASSERT_TRUE(RegisterEffectFamily(0, kOwnerFamily, d));
}

TEST_F(DocumentLookupTest, EffectsByModuleIdOrOwnersFamily) {
  RegisterOwnerFamily();
  const std::string file = WriteFile("glow.fxo", {1, 2, 3});
  const std::string emptyFile = WriteFile("empty.fxo", {});
  enum Bytes { kNone, kCarried };
  struct Case {
    LinkKey link;
    const char* family;
    Bytes bytes;
    std::string technique;  // of the effect expected, or "none"
  } cases[] = {
      // A module effect we implement, whatever family the owner expects.
      {{u"common_res.dll", 202}, kOwnerFamily, kNone, "GaussianBlurVFirst"},
      {{u"C:\\Program Files\\x\\Common_Res.DLL", 0x10000 + 202}, "", kNone, "GaussianBlurVFirst"},
      // Another id of the module: the owner's family, when it is built.
      {{u"common_res.dll", 60000}, kOwnerFamily, kNone, "OwnerTechnique"},
      {{u"common_res.dll", 60001}, "NoSuchFamily", kNone, "none"},
      // Data the project carries, or a file: the owner's family, never an id.
      {{u"carried.fxo", 202}, kOwnerFamily, kCarried, "OwnerTechnique"},
      {{u"carried.fxo", 7}, "NoSuchFamily", kCarried, "none"},
      {{FromUtf8(file), 202}, kOwnerFamily, kNone, "OwnerTechnique"},
      // Nothing behind the link: no effect, even for an id we implement.
      {{u"fx.fxo", 202}, kOwnerFamily, kNone, "none"},
      {{FromUtf8(emptyFile), 202}, kOwnerFamily, kNone, "none"},
      {{u"", 202}, kOwnerFamily, kNone, "none"},
      {{u"other.dll", 202}, kOwnerFamily, kNone, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.link.path) + " " + std::to_string(c.link.id));
    if (c.bytes == kCarried) AppendRecordCopy(doc_.GetLinkFiles(c.link), Record(c.link.path, {4, 5, 6}));
    const std::shared_ptr<Effect> effect = doc_.GetEffect(c.link, c.family);
    EXPECT_EQ(effect ? effect->Technique() : "none", c.technique);
  }
}

TEST_F(DocumentLookupTest, EffectsOncePerKeyAndAskedAgainWhileMissing) {
  const LinkKey blur{u"common_res.dll", 202};
  const std::shared_ptr<Effect> first = doc_.GetEffect(blur, "");
  ASSERT_TRUE(first);
  EXPECT_EQ(doc_.GetEffect(blur, ""), first);
  EXPECT_EQ(doc_.GetLinkFiles(blur).at(0).id, 202u);
  // A link carrying bytes gets its own instance of the owner's family.
  const LinkKey carried{u"fx.fxo", 202};
  EXPECT_FALSE(doc_.GetEffect(carried, "GaussianBlur"));
  AppendRecordCopy(doc_.GetLinkFiles(carried), Record(u"fx.fxo", {1}));
  const std::shared_ptr<Effect> own = doc_.GetEffect(carried, "GaussianBlur");
  ASSERT_TRUE(own);
  EXPECT_NE(own, first);
  EXPECT_EQ(doc_.GetEffect(carried, "NoSuchFamily"), own);
  doc_.OnLostDevice();
  doc_.OnResetDevice();
}

TEST_F(DocumentLookupTest, GuidTexturesNeedExactlyOneFrame) {
  const Guid g = Guid::New();
  ImageFrameList& frames = doc_.GetFrameList(GuidToString(g));
  const std::vector<uint8_t> png = SolidPng(4, 4);
  frames.resize(2);
  for (ImageFrame& f : frames) {
    f.data.Allocate(uint32_t(png.size()));
    std::copy(png.begin(), png.end(), f.data.Data());
  }
  EXPECT_EQ(doc_.GetTextureByGuid({g, {}, 0}), nullptr);
  frames.resize(1);
  EXPECT_TRUE(doc_.GetTextureByGuid({g, {}, 0}));
}

TEST_F(DocumentLookupTest, ResolvedLinks) {
  const EmbeddedFile withId = Record(u"x.png", SolidPng(2, 2), 12, u"common_res.dll");
  auto a = doc_.ResolveImageLink(withId);
  auto b = doc_.ResolveImageLink(withId);
  EXPECT_EQ(a->Key(), b->Key());
  EXPECT_EQ(doc_.GetLinkFiles(a->Key()).size(), 1u);
  const EmbeddedFile noId = Record(u"y.png", SolidPng(2, 2));
  EXPECT_NE(doc_.ResolveImageLink(noId)->Key(), doc_.ResolveImageLink(noId)->Key());

  EmbeddedFileList records;
  AppendRecordCopy(records, Record(u"f.png", SolidPng(2, 2), 20, u"m.dll"));
  AppendRecordCopy(records, Record(u"g.png", SolidPng(4, 2)));
  auto frames = doc_.ResolveImageLinkFrames(records, {0.5f, 0.5f});
  const TextureList& list = doc_.GetTextures(frames->Key());
  EXPECT_EQ(list.textures.size(), 2u);
  EXPECT_EQ(list.width, 4u);
  EXPECT_EQ(doc_.GetLinkFiles(frames->Key()).at(0).id, 20u);
}

TEST_F(DocumentLookupTest, RecordsFilledFromModules) {
  EmbeddedFile record = Record(u"keep.png", {1, 2, 3}, 0x10005, u"common_res.dll");
  EXPECT_FALSE(LoadFromModuleResource(record));  // no module yet: unchanged
  EXPECT_EQ(record.size, 3u);
  WriteModulePack({{"RCDATA", 5u, "", {9, 9}}});
  EXPECT_TRUE(LoadFromModuleResource(record));  // low 16 bits of the id; RCDATA after DDS
  EXPECT_EQ(record.bytes, (std::vector<uint8_t>{9, 9}));
  EXPECT_EQ(record.path, u"keep.png");
  EmbeddedFile own = Record({}, {}, 9);
  EXPECT_TRUE(LoadFromModuleResource(own));  // an empty module is the player itself
  EXPECT_EQ(own.bytes, SolidPng(8, 8));
}

TEST_F(DocumentLookupTest, OnlyRegularFilesAreRead) {
  const std::string fifo = folder_ + "/pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(FromUtf8(fifo)));  // would block forever in open()
  EXPECT_FALSE(ReadWholeFile(FromUtf8(folder_)));
  EXPECT_TRUE(doc_.GetImageTextures({FromUtf8(fifo), 0}, tex_filter::kNone).textures.empty());
  EXPECT_EQ(ReadWholeFile(FromUtf8(WriteFile("x.bin", {1, 2}))).value().Size(), 2u);
}

TEST_F(DocumentLookupTest, MeshesAreKeyedByModuleAndId) {
  const std::string cube =
      "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n";
  const std::string other =
      "xof 0303txt 0032\nMesh { 4; 0;0;0;, 2;0;0;, 0;2;0;, 2;2;0;; 2; 3;0,1,2;, 3;1,3,2;; }\n";
  WriteModulePack({{"DDS", 7u, "", std::vector<uint8_t>(cube.begin(), cube.end())}});
  ResourceCache& cache = doc_.Cache();
  const LoadedMesh fromModule = cache.GetMesh(Record({}, {}, 7, u"common_res.dll"), 32);
  EXPECT_EQ(fromModule.faceCount, 1u);
  // The player's own resources have no mesh 7; another module's id 7 is another mesh.
  EXPECT_TRUE(cache.GetMesh(Record({}, {}, 7, {}), 32).Empty());
  const LoadedMesh carried =
      cache.GetMesh(Record(u"m.x", std::vector<uint8_t>(other.begin(), other.end()), 7, u"gone.dll"), 32);
  EXPECT_EQ(carried.faceCount, 2u);
  EXPECT_EQ(cache.GetMesh(Record({}, {}, 7, u"common_res.dll"), 32).vertices, fromModule.vertices);
}

}  // namespace
}  // namespace zor::test
