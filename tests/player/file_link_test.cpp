/*
 * Checks file links, whose key is a path or module name plus a signed 64-bit id: what the path
 * yields, how keys sort, where ids come from, how links and embedded files pass through archives,
 * and how changes are undone. Expected bytes are built by hand, so the stored layout is pinned
 * too. The running number and the installed undo recorder are shared state that outlasts a single
 * call.
 */
#include <gtest/gtest.h>

#include "core/params/undo_ctrl.h"
#include "player/document/file_link.h"
#include "tests/support/byte_fixture.h"

namespace zor::test {
namespace {

TEST(FileLinkTest, PathQueries) {
  struct Case {
    std::u16string path, extension, name;
    bool disk;
  };
  // The extension runs from the last dot to the end, lower-cased, even when that dot is in a
  // folder name: C:\a.b\file gives .b\file. Without a backslash the name is empty.
  for (const Case& c : {Case{u"photo", u"", u"", true}, Case{u"photo.png", u".png", u"", true},
                        Case{u"C:\\x\\photo.PNG", u".png", u"photo.PNG", true},
                        Case{u"common_res.DLL", u".dll", u"", false},
                        Case{u"C:\\a.b\\file", u".b\\file", u"file", true}}) {
    TQ_FileLink3 link({c.path, 0});
    EXPECT_EQ(link.GetExtension(), c.extension) << ToUtf8(c.path);
    EXPECT_EQ(link.GetFileName(), c.name) << ToUtf8(c.path);
    EXPECT_EQ(link.IsDiskFile(), c.disk) << ToUtf8(c.path);
  }
  EXPECT_EQ(TQ_FileLink3::ConstructFromPath(u"/no/such/file").id, 0);
  EXPECT_GT(TQ_FileLink3::ConstructFromPath(u"/proc/self/exe").id, 0);
}

TEST(FileLinkTest, KeyOrder) {
  const LinkKey a{u"p", 1}, b{u"p", 2}, top{u"p", INT64_MIN}, zero{u"p", 0};
  EXPECT_LT(a, b);
  // Ids compare as signed; as unsigned, INT64_MIN would sort after 0.
  EXPECT_LT(top, zero);
  EXPECT_LT((LinkKey{u"ab", 5}), (LinkKey{u"abc", 0}));
  EXPECT_LT((LinkKey{u"z", 0}), (LinkKey{u"\u00e9", 0}));  // unsigned code units
  EXPECT_TRUE(FileLinkDiffers(TQ_FileLink3(a), TQ_FileLink3(b)));
  EXPECT_FALSE(FileLinkDiffers(TQ_FileLink3(a), TQ_FileLink3(a)));
}

TEST(FileLinkTest, RecordsWithoutIdTakeRunningNumbers) {
  EmbeddedFile record;
  record.path = u"a.png";
  // Read as a base rather than assumed, since earlier calls may have advanced the counter.
  const int64_t first = TQ_FileLink3::KeyFromEntry(record).id;
  EXPECT_EQ(TQ_FileLink3::KeyFromEntry(record).id, first + 1);
  EXPECT_EQ(TQ_FileLink3::KeyFromEntry(record).id, first + 2);
  // A nonzero id is kept, and the module name replaces the path, which is still a.png here.
  record.id = 42;
  record.module = u"common_res.dll";
  EXPECT_EQ(TQ_FileLink3::KeyFromEntry(record), (LinkKey{u"common_res.dll", 42}));
  EXPECT_EQ(TQ_ImageFileLink::ConstructModuleLink(-1, u"m.dll")->id, -1);
}

TEST(FileLinkTest, ImageLinkVectorsRoundTrip) {
  ImageLinkVector links;
  links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"a.png", 3}));
  links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"common_res.dll", -2}));
  auto out = std::make_unique<TQ_IOF_W>();
  TQ_IOF_W* bytes = out.get();
  TQ_IOF_Archive writer(std::move(out));
  WriteImageLinkVector(writer, links);
  // The count comes first, then path and id per link, the id as two 32-bit words, low word first:
  // -2 becomes FFFFFFFE FFFFFFFF.
  EXPECT_EQ(bytes->Bytes(), ByteFixture().U32(2).Wide(u"a.png").U32(3).U32(0).Wide(u"common_res.dll")
                                .U32(0xFFFFFFFE).U32(0xFFFFFFFF).Str());
  MemoryArchive in(bytes->Bytes());
  ImageLinkVector read;
  // This link must be replaced by the read, leaving two links, not three.
  read.push_back(std::make_unique<TQ_ImageFileLink>());
  ReadImageLinks(in.archive, read);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1]->Key(), (LinkKey{u"common_res.dll", -2}));

  MemoryArchive empty(ByteFixture().U32(0).Str());
  ReadImageLinks(empty.archive, read);
  EXPECT_TRUE(read.empty());
  MemoryArchive lying(ByteFixture().U32(1000).Str());
  EXPECT_THROW(ReadImageLinks(lying.archive, read), StreamFormatError);
}

TEST(FileLinkTest, EmbeddedFilesAreAppendedWithIdsAndCountsChecked) {
  const std::string bytes = ByteFixture()
                                .U32(2)
                                .IdNamedData(7, u"common_res.dll", "", u"")
                                .IdNamedData(0, u"", "PNG", u"C:\\a.png")
                                .Str();
  MemoryArchive in(bytes);
  // Embedded files are appended instead: one entry here plus two read makes three, the new ones
  // starting at index 1.
  EmbeddedFileList files(1);
  ReadEmbeddedFiles(in.archive, files);
  EXPECT_EQ(in.BytesLeft(), 0u);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[1].id, 7u);
  EXPECT_EQ(files[1].module, u"common_res.dll");
  EXPECT_EQ(files[2].path, u"C:\\a.png");
  EXPECT_EQ(std::string(files[2].bytes.begin(), files[2].bytes.end()), "PNG");
  MemoryArchive lying(ByteFixture().U32(2).IdNamedData(1, u"", "", u"").Str());
  EXPECT_THROW(ReadEmbeddedFiles(lying.archive, files), StreamFormatError);
}

class PushEveryChange : public UndoRecorder {
 public:
  void Record(UndoCtrl& controller, MediaControl*) override { controller.PushState(); }
};

TEST(FileLinkTest, HistoryKeepsTwentyNewestAndUndoRedoWalkIt) {
  PushEveryChange recorder;
  UndoRecorder::Install(&recorder);
  TQ_ImageFileLink link({u"p0", 0});
  struct Sender : MediaControl {
    void OnChange(MediaControl*) override {}
  } sender;
  // The changes push the keys they replace, ids 0 to 20: 21 entries against a limit of 20.
  for (int i = 1; i <= 21; ++i) {
    link.SetKey({u"p" + std::u16string(1, char16_t('a' + i)), i});
    link.NotifyListeners(&sender);
  }
  // The recorder is a local, so its pointer must be withdrawn before it goes out of scope.
  UndoRecorder::Install(nullptr);
  EXPECT_EQ(link.Undo().History().size(), 20u);
  EXPECT_EQ(link.Undo().History().back().id, 1);  // the key before change 2; p0 dropped
  link.Undo().Undo();
  EXPECT_EQ(link.id, 20);
  link.Undo().Undo();
  EXPECT_EQ(link.id, 19);
  link.Undo().Redo();
  EXPECT_EQ(link.id, 20);
  // No change pushed id 21, so undo itself must have kept it for redo.
  link.Undo().Redo();
  EXPECT_EQ(link.id, 21);
}

}  // namespace
}  // namespace zor::test
