// The store's pictures are decoded on worker threads while it is read, and
// their textures made on the loading thread. Whatever the number of workers,
// the device must see the same textures made in the same order, and every
// lookup the same results, as when the loading thread made each texture from
// its record by itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/io/archive.h"
#include "platform/media/decode_ahead.h"
#include "player/document/doc_res_manager.h"
#include "tests/player/document_fixture.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {
namespace {

// A recording device that keeps every texture it makes, in order.
class TextureLog : public gfx::RecordingDevice {
 public:
  TextureLog() : RecordingDevice(64, 64) {}
  std::shared_ptr<gfx::Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                              gfx::D3DFORMAT format, gfx::D3DPOOL pool) override {
    auto texture = RecordingDevice::CreateTexture(width, height, levels, usage, format, pool);
    made.push_back(texture);
    return texture;
  }
  std::vector<std::shared_ptr<gfx::Texture>> made;
};

// A picture of w x h with a pattern of its own.
std::string Picture(PictureFile kind, uint32_t w, uint32_t h, uint32_t seed) {
  std::vector<uint32_t> argb(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      argb[size_t(y) * w + x] = (x * 37 + seed) % 256 << 24 | (y * 11 + seed) % 256 << 16 | (x * y) % 256 << 8 | seed;
  return AsString(EncodePicture(kind, w, h, argb, kind == PictureFile::Png));
}

constexpr int kKeys = 24;
const char16_t* const kGuids[] = {u"{00000003-0000-0000-0000-000000000000}",
                                  u"{00000001-0000-0000-0000-000000000000}",
                                  u"{00000002-0000-0000-0000-000000000000}"};

LinkKey KeyOf(int i) { return {u"pic" + FromUtf8(std::to_string(100 + i)) + u".png", i}; }

// Record r of key i, one kind after another: a PNG and a JPEG of odd sizes
// (one large enough to be the slowest), bytes that are no picture, the
// player's own picture 9 through the cache (with bytes of its own, read but
// not decoded, at every odd key), and a disk file that is missing.
void Record(ByteFixture& f, int i, int r) {
  const int n = 3 * i + r;
  const uint32_t w = 5 + uint32_t(n) * 7 % 41, h = 3 + uint32_t(n) * 5 % 29;
  switch (n % 5) {
    case 0: f.IdNamedData(0, u"", Picture(PictureFile::Png, i == 10 ? 300 : w, i == 10 ? 200 : h, n), u"p.png"); break;
    case 1: f.IdNamedData(0, u"", Picture(PictureFile::Jpeg, w, h, n), u"p.jpg"); break;
    case 2: f.IdNamedData(0, u"", "not a picture", u"broken.png"); break;
    case 3: f.IdNamedData(9, u"", i % 2 ? "kept, not decoded" : "", u""); break;
    case 4: f.IdNamedData(0, u"", "", u"missing.png"); break;
  }
}

// Keys in order, as the editor writes them, or reversed, with one of them
// twice (the first stays); an animation of three pictures every fourth key;
// then three GUID pictures out of order.
std::string ParallelStore(bool reversed) {
  ByteFixture f;
  f.Level(u"TQ_DocResManager", 4);
  f.U32(kKeys + 1);
  for (int k = 0; k < kKeys; ++k) {
    const int i = reversed ? kKeys - 1 - k : k;
    const uint32_t records = i % 4 == 0 ? 3 : 1;
    f.Wide(KeyOf(i).path).U32(uint32_t(i)).U32(0).U32(records);
    for (uint32_t r = 0; r < records; ++r) Record(f, i, int(r));
  }
  f.Wide(KeyOf(5).path).U32(5).U32(0).U32(1);
  Record(f, 10, 0);
  f.U32(1).Wide(KeyOf(0).path).U32(0).U32(0).U32(3).F32(0.1f).F32(0.2f).F32(0.3f);
  f.U32(0);
  f.U32(3);
  const std::string guid_pictures[] = {Picture(PictureFile::Png, 9, 7, 1), "no picture either",
                                       Picture(PictureFile::Jpeg, 13, 5, 2)};
  for (int i = 0; i < 3; ++i) f.Wide(kGuids[i]).Wide(u"guid").U8(0).NamedData(guid_pictures[i], u"g.png");
  f.U32(0);
  return f.Str();
}

uint64_t Digest(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// Every texture made, in order, with its size, format and texels.
std::vector<std::string> Describe(const TextureLog& log) {
  std::vector<std::string> out;
  for (const auto& texture : log.made) {
    std::ostringstream line;
    line << texture->Width() << "x" << texture->Height() << " format " << texture->Format();
    for (uint32_t level = 0; level < texture->LevelCount(); ++level) line << " " << Digest(texture->LevelBytes(level));
    out.push_back(line.str());
  }
  return out;
}

int MadeIndex(const TextureLog& log, const TextureRef& texture) {
  if (!texture) return -1;
  const auto found = std::find(log.made.begin(), log.made.end(), texture);
  return found == log.made.end() ? -2 : int(found - log.made.begin());
}

// What the lookups see: per key the texture slots (as indices into the made
// textures), size, aspect and delays; per GUID its texture.
std::vector<std::string> Describe(TQ_DocResManager& doc, const TextureLog& log) {
  std::vector<std::string> out;
  for (int i = 0; i < kKeys; ++i) {
    const TextureList& list = doc.GetTextures(KeyOf(i));
    std::ostringstream line;
    line << i << ":";
    for (const TextureRef& texture : list.textures) line << " " << MadeIndex(log, texture);
    line << " | " << list.width << "x" << list.height << " " << list.aspect << " |";
    for (const float delay : list.delays) line << " " << delay;
    out.push_back(line.str());
  }
  for (const char16_t* text : kGuids)
    out.push_back(std::to_string(MadeIndex(log, doc.GetGuidTextureSlot({*GuidFromText(text), {}, 0}))));
  return out;
}

// Every record's id, path and bytes, per key, then every GUID picture's bytes.
std::vector<std::string> DescribeRecords(TQ_DocResManager& doc) {
  std::vector<std::string> out;
  for (int i = 0; i < kKeys; ++i)
    for (const EmbeddedFile& record : doc.GetLinkFiles(KeyOf(i)))
      out.push_back(std::to_string(record.id) + " " + ToUtf8(record.path) + " " + std::to_string(record.size) + " " +
                    std::to_string(Digest(record.bytes)));
  for (const char16_t* text : kGuids) {
    const ImageFrame& frame = doc.GetFrameList({text, 0}).at(0);
    out.push_back(std::to_string(Digest({frame.data.Data(), frame.data.Size()})));
  }
  return out;
}

struct Loaded {
  std::unique_ptr<TextureLog> device = std::make_unique<TextureLog>();
  std::unique_ptr<TQ_DocResManager> doc;
};

class DocumentParallelLoadTest : public DocumentTest {
 protected:
  void TearDown() override {
    SetDecodeThreads(0);
    DocumentTest::TearDown();
  }
  void CheckOneAndEightWorkers(const std::string& store);
  // Without a device nothing is decoded and the loading thread reads every
  // record whole.
  Loaded Load(const std::string& store, unsigned threads, bool from_file = false, bool with_device = true) {
    SetDecodeThreads(threads);
    Loaded loaded;
    CurrentDeviceRecord().device = with_device ? loaded.device.get() : nullptr;
    const auto read = [&](auto& in) {
      loaded.doc = ReadDocManager(in.archive);
      EXPECT_EQ(in.BytesLeft(), 0u);
    };
    if (from_file) {
      FileArchive in(store);
      read(in);
    } else {
      MemoryArchive in(store);
      read(in);
    }
    return loaded;
  }
};

TEST_F(DocumentParallelLoadTest, AnyNumberOfWorkersMakesTheSameTexturesInTheSameOrder) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "keys reversed" : "keys in order");
    CheckOneAndEightWorkers(ParallelStore(reversed));
  }
}

// A store cut while pictures are being decoded is refused as a whole; the
// workers still running end before the records they read go.
TEST_F(DocumentParallelLoadTest, StoreCutWhileDecodingIsRefused) {
  const std::string store = ParallelStore(false);
  SetDecodeThreads(8);
  for (size_t cut = store.size() - 1; cut > 24; cut -= store.size() / 23) {
    MemoryArchive in(store.substr(0, cut));
    EXPECT_THROW(ReadDocManager(in.archive), StreamFormatError) << cut;
  }
}

// Workers read the pictures' bytes from the file themselves, while the store
// is read; a file cut after it was opened is refused as a whole, whichever
// thread finds the cut first.
TEST_F(DocumentParallelLoadTest, StoreFileCutAfterOpeningIsRefused) {
  const std::string store = ParallelStore(false);
  SetDecodeThreads(8);
  for (size_t cut = store.size() - 1; cut > 24; cut -= store.size() / 23) {
    FileArchive in(store);
    ASSERT_EQ(truncate(in.path.c_str(), off_t(cut)), 0);
    EXPECT_THROW(ReadDocManager(in.archive), StreamFormatError) << cut;
  }
}

void DocumentParallelLoadTest::CheckOneAndEightWorkers(const std::string& store) {
  Loaded one = Load(store, 1), eight = Load(store, 8), from_file = Load(store, 8, true);
  const std::vector<std::string> made = Describe(*one.device);
  EXPECT_EQ(made, Describe(*eight.device));
  EXPECT_EQ(made, Describe(*from_file.device));
  EXPECT_EQ(Describe(*one.doc, *one.device), Describe(*eight.doc, *eight.device));
  EXPECT_EQ(Describe(*one.doc, *one.device), Describe(*from_file.doc, *from_file.device));

  // The records hold the bytes they were stored with, as when nothing is
  // decoded, however many threads read them.
  const std::vector<std::string> records = DescribeRecords(*Load(store, 8, false, false).doc);
  EXPECT_EQ(records, DescribeRecords(*one.doc));
  EXPECT_EQ(records, DescribeRecords(*eight.doc));
  EXPECT_EQ(records, DescribeRecords(*from_file.doc));
  EXPECT_EQ(records, DescribeRecords(*Load(store, 8, true, false).doc));

  // The same as the loading thread making each texture from its record, key
  // by key, then each GUID picture.
  TextureLog reference;
  CurrentDeviceRecord().device = &reference;
  TQ_DocResManager fresh;
  fresh.MakeCurrent();
  for (int i = 0; i < kKeys; ++i)
    for (const EmbeddedFile& record : one.doc->GetLinkFiles(KeyOf(i))) fresh.Cache().GetTexture(record);
  for (const char16_t* text : {kGuids[1], kGuids[2], kGuids[0]}) {
    const ImageFrame& frame = one.doc->GetFrameList({text, 0}).at(0);
    ResourceCache::LoadTextureMemory({frame.data.Data(), frame.data.Size()});
  }
  EXPECT_EQ(made, Describe(reference));

  // Bytes that are no picture leave their slot empty and, as the last record
  // of a list, the list without a size, whichever thread decoded them; the
  // player's own picture is made once and shared through the cache: seven
  // PNGs, eight JPEGs, the player's picture and two GUID pictures.
  EXPECT_EQ(made.size(), 18u);
  for (const int key : {9, 0}) {
    const TextureList& list = eight.doc->GetTextures(KeyOf(key));
    EXPECT_FALSE(list.textures.back()) << key;
    EXPECT_EQ(list.width, 0u);
    EXPECT_EQ(list.aspect, 1.0f);
  }
  EXPECT_TRUE(eight.doc->GetTextures(KeyOf(0)).textures.front());
  EXPECT_TRUE(eight.doc->GetTextures(KeyOf(1)).textures[0]);
  EXPECT_EQ(eight.doc->GetTextures(KeyOf(1)).textures[0], eight.doc->GetTextures(KeyOf(6)).textures[0]);
  EXPECT_FALSE(eight.doc->GetGuidTextureSlot({*GuidFromText(kGuids[1]), {}, 0}));
  EXPECT_TRUE(eight.doc->GetGuidTextureSlot({*GuidFromText(kGuids[2]), {}, 0}));
}

}  // namespace
}  // namespace zor::test
