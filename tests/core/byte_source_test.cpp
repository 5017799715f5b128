/*
 * Tests the lowest layer of reading: string records, embedded files, raw values and the path and
 * format helpers. InBothModes runs most stream checks twice, from memory and from a file, because
 * the two sources differ by rule in a few places, such as empty strings and narrow strings. Other
 * tests cover lengths larger than the stream, interruption between pieces, and payloads that are
 * passed over and read later. A failed read is expected to throw and to leave the destination as
 * it was.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "core/io/embedded_file.h"
#include "core/io/path_text.h"
#include "core/io/payload_place.h"
#include "core/io/resource_buffer.h"
#include "core/io/stored_item.h"
#include "core/io/stream_error.h"
#include "tests/support/byte_fixture.h"

namespace zor {
namespace {

using namespace std::string_literals;

using test::ByteFixture;
using test::FileArchive;
using test::MemoryArchive;

// Runs `check` over the same bytes read from memory and from a file.
template <class Check>
void InBothModes(const ByteFixture& f, Check check) {
  {
    // Names the mode in failure messages, since both runs share the same check.
    SCOPED_TRACE("memory");
    MemoryArchive m(f.Str());
    // The last argument tells the check which rule to expect where memory and file differ.
    check(m.archive, m.source, true);
  }
  {
    SCOPED_TRACE("file");
    FileArchive m(f.Str());
    // Stops before the check runs; a source that is not open would read nothing and give
    // misleading failures.
    ASSERT_TRUE(m.source.IsOpen());
    check(m.archive, m.source, false);
  }
}

TEST(WideStringRecord, EmptyStringKeepsTheOldValueFromFilesAndClearsItFromMemory) {
  // Three marker bytes and a length byte of 0, with no text after them.
  InBothModes(ByteFixture().Bytes("\xFF\xFE\xFF\x00"s).U32(7), [](TQ_IOF_Archive& ar, ResourceBuffer& src, bool memory) {
    zor_string s = u"default";
    ar.Read(s);
    EXPECT_EQ(s, memory ? u"" : u"default");
    uint32_t next = 0;
    ar.Read(next);
    // Reading the following number proves that the record's end was found in both modes.
    EXPECT_EQ(next, 7u);  // the record took exactly 4 bytes
  });
}

TEST(WideStringRecord, HeaderFormsAndNulCut) {
  // 256 needs the 16-bit length and 65536 the 32-bit one.
  const zor_string u256(256, u'a'), u65536(65536, u'b');
  struct Case {
    ByteFixture bytes;
    zor_string expected;
    uint64_t taken;
  };
  // The first case shows that the three bytes before the length are not checked: length 3 takes 4
  // + 6 = 10 bytes, and the text ends at the NUL after x. A length byte of FF leads to a 16-bit
  // length, and FFFF there to a 32-bit one, which makes headers of 4, 6 and 10 bytes. The taken
  // size counts the whole announced text, even where a NUL cuts the result short.
  const Case cases[] = {
      {ByteFixture().Bytes("\x01\x02\x03\x03"s).U16(u'x').U16(0).U16(u'y'), u"x", 10},
      {ByteFixture().Bytes("\xFF\xFE\xFF\xFF"s).U16(256).U16(u'a').Bytes(std::string(510, '\0')), u"a", 6 + 512},
      {ByteFixture().Bytes("\xFF\xFE\xFF\xFF\x00\x01"s).Bytes(std::string(reinterpret_cast<const char*>(u256.data()), 512)),
       u256, 6 + 512},
      {ByteFixture().Bytes("\xFF\xFE\xFF\xFF\xFF\xFF\x00\x00\x01\x00"s)
           .Bytes(std::string(reinterpret_cast<const char*>(u65536.data()), 131072)),
       u65536, 10 + 131072},
      // A NUL far behind the start: the text before it is kept, the rest taken.
      {ByteFixture().WideHeader(100000).Bytes(std::string(reinterpret_cast<const char*>(u65536.data()), 131072))
           .U16(0).Bytes(std::string(2 * (100000 - 65537), 'z')),
       u65536, 10 + 200000},
  };
  for (const Case& c : cases) {
    InBothModes(c.bytes, [&](TQ_IOF_Archive& ar, ResourceBuffer& src, bool) {
      const uint64_t before = src.BytesLeft();
      zor_string s = u"old";
      ar.Read(s);
      EXPECT_EQ(s, c.expected);
      // Measured as a difference in bytes left, so text behind a NUL must have been consumed too.
      EXPECT_EQ(before - src.BytesLeft(), c.taken);
    });
  }
}

TEST(WideStringRecord, WriterPicksTheHeaderReadersExpect) {
  // Lengths on both sides of each header change. 0xFE still fits the length byte, while 0xFF is
  // the sign for a longer form, so 255 units take 6 + 510 = 516 bytes. 0xFFFF moves to the 10-byte
  // header for the same reason.
  for (size_t length : {size_t{0}, size_t{1}, size_t{0xFE}, size_t{0xFF}, size_t{0xFFFE}, size_t{0xFFFF}, size_t{70000}}) {
    test::WriteArchive w;
    const zor_string text(length, u'q');
    w.archive.Write(text);
    const size_t header = length < 0xFF ? 4 : length < 0xFFFF ? 6 : 10;
    EXPECT_EQ(w.Bytes().size(), header + 2 * length) << length;
    MemoryArchive m(w.Bytes());
    // Starts non-empty, so the zero-length case shows that a read from memory clears the old text.
    zor_string back = u"x";
    m.archive.Read(back);
    EXPECT_EQ(back, text);
    EXPECT_EQ(m.BytesLeft(), 0u);
  }
}

TEST(ByteSource, HostileLengthsFailBeforeAllocating) {
  const ByteFixture cases[] = {
      ByteFixture().Bytes("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s),  // 0xFFFFFFFF units
      ByteFixture().WideHeader(3).U16(u'a'),                          // text shorter than announced
      ByteFixture().Bytes("\xFF\xFE\xFF"s),                            // header cut short
      ByteFixture().Bytes("\xFF\xFE\xFF\xFF\xFF"s),                    // length word cut short
  };
  for (const ByteFixture& f : cases) {
    InBothModes(f, [](TQ_IOF_Archive& ar, ResourceBuffer&, bool) {
      zor_string s = u"kept";
      EXPECT_THROW(ar.Read(s), StreamFormatError);
      // The string is replaced only once the record has been read.
      EXPECT_EQ(s, u"kept");
    });
  }
  // The size announces 4 GiB less one byte, but only four bytes follow.
  InBothModes(ByteFixture().U32(0xFFFFFFFF).U32(1), [](TQ_IOF_Archive& ar, ResourceBuffer&, bool) {
    EmbeddedFile file;
    EXPECT_THROW(ar.Stream().ReadNamedData(file), StreamFormatError);
    EXPECT_TRUE(file.bytes.empty());
  });
  // 0x40000000 values of 4 bytes make 2^32 bytes, which would be 0 in 32-bit arithmetic and pass a
  // check against the bytes left.
  InBothModes(ByteFixture().U32(0x40000000).U32(1), [](TQ_IOF_Archive&, ResourceBuffer& src, bool) {
    std::vector<uint32_t> values{5};
    EXPECT_THROW(src.ReadUIntArray(values), StreamFormatError);
    EXPECT_EQ(values, std::vector<uint32_t>{5});
  });
}

// Builds the exact message the reader must give, so the tests also pin its wording and the limit
// of 34.
std::string TooLongClassName(uint32_t length) {
  // The longest stored class name is "ZOR_PtclSysEffect_ForceGravitation", 34 units.
  return "Wrong file format: a class name of " + std::to_string(length) +
         " characters, longer than any known class name (34)";
}

// A class name longer than any a registry may hold is refused as soon as its
// length is read, by an object's read and by a base level's header alike:
// nothing after the length is taken, however much the stream holds.
TEST(ClassNameRecord, ANameLongerThanAnyStoredClassIsRefusedAtItsLength) {
  // The header field is the number of bytes that may be consumed: the length record alone, without
  // any of the name.
  struct Case {
    ByteFixture bytes;
    uint32_t length;
    uint64_t header;
  };
  // 35 is the first length past the limit and still fits the 4-byte header. The others use the
  // 6-byte and 10-byte forms, with all, little or none of the text behind them.
  const Case cases[] = {
      {ByteFixture().Wide(zor_string(35, u'A')).U32(1), 35, 4},
      {ByteFixture().WideHeader(300).Bytes(std::string(600, 'a')).U32(1), 300, 6},
      {ByteFixture().WideHeader(0x7FFFFFFF).U32(1), 0x7FFFFFFF, 10},  // four bytes follow
      {ByteFixture().WideHeader(0xFFFFFFFF), 0xFFFFFFFF, 10},
  };
  using Read = void (*)(TQ_IOF_Archive&);
  // The two ways a class name is read: as the start of an object and as the header of a base
  // level.
  const Read reads[] = {
      [](TQ_IOF_Archive& ar) { (void)ar.ReadObject<ZOR_IOF_Item>(); },
      [](TQ_IOF_Archive& ar) { (void)ar.ReadLevelHeader(); },
  };
  for (const Case& c : cases) {
    for (const Read read : reads) {
      InBothModes(c.bytes, [&](TQ_IOF_Archive& ar, ResourceBuffer& src, bool) {
        const uint64_t before = src.BytesLeft();
        try {
          read(ar);
          // Reached only if nothing was thrown. It records the failure without leaving the test,
          // so the bytes taken are still checked.
          ADD_FAILURE() << c.length << " units read";
        } catch (const StreamFormatError& e) {
          EXPECT_EQ(e.what(), TooLongClassName(c.length));
        }
        EXPECT_EQ(before - src.BytesLeft(), c.header) << c.length;
      });
    }
  }
  // The longest length allowed is read as any name.
  InBothModes(ByteFixture().Level(zor_string(34, u'Z'), 7), [](TQ_IOF_Archive& ar, ResourceBuffer& src, bool) {
    // 34 is accepted, which fixes the limit from the other side. No class has this name: a level
    // header hands back its version without looking the name up.
    EXPECT_EQ(ar.ReadLevelHeader(), 7u);
    EXPECT_EQ(src.BytesLeft(), 0u);
  });
}

// On Linux ru_maxrss is in KiB. It is a high-water mark that does not fall, so a difference of two
// calls shows only growth beyond what the process had already reached.
long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A file that holds every byte its lengths announce: a wide-string header of
// 2^31 - 1 units and 4 GiB behind it (sparse, so nothing on disk). A class
// name of that length is refused without reading on; a text of that length
// costs memory only as its pieces arrive, and an interruption between them
// ends the read with little taken.
TEST(ByteSource, HostileLengthsInAFileThatHoldsTheirBytes) {
  constexpr uint32_t kUnits = 0x7FFFFFFF;
  // The 10-byte header, two bytes a unit and four bytes for a version after the name: 4294967308
  // bytes.
  constexpr uint64_t kFileSize = 10 + uint64_t{kUnits} * 2 + 4;
  const ByteFixture header = ByteFixture().WideHeader(kUnits);
  const long peakBefore = PeakResidentKiB();
  {
    FileArchive f(header.Str());
    // truncate lengthens the file here; the added range reads as zeros.
    ASSERT_EQ(truncate(f.path.c_str(), off_t(kFileSize)), 0);
    // Opened again so that the source works with the new length, which the next line confirms.
    f.source.Open(f.path);
    ASSERT_EQ(f.BytesLeft(), kFileSize);
    try {
      (void)f.archive.ReadObject<ZOR_IOF_Item>();
      ADD_FAILURE() << "the class name was read";
    } catch (const StreamFormatError& e) {
      EXPECT_EQ(e.what(), TooLongClassName(kUnits));
    }
    // Only the header was taken, although the whole name lies in the file.
    EXPECT_EQ(f.BytesLeft(), kFileSize - 10);
  }
  {
    FileArchive f(header.Str());
    ASSERT_EQ(truncate(f.path.c_str(), off_t(kFileSize)), 0);
    f.source.Open(f.path);
    int asked = 0;
    // Says yes at the fourth question, so the read has to stop there.
    f.archive.SetInterruption([&] { return ++asked == 4; });
    zor_string text = u"kept";
    EXPECT_THROW(f.archive.Read(text), LoadInterrupted);
    EXPECT_EQ(asked, 4);
    // Four pieces at most and the header, out of more than 4 GiB.
    EXPECT_LE(kFileSize - f.BytesLeft(), 10 + 4 * ResourceBuffer::kPieceBytes);
    EXPECT_EQ(text, u"kept");
  }
  // 64 << 10 KiB is 64 MiB, far below the text's size, so a buffer allocated and filled at full
  // length would show.
  EXPECT_LT(PeakResidentKiB() - peakBefore, 64 << 10) << "KiB more at the peak";
}

// Every long read takes its bytes in pieces and asks the interruption (set on
// the archive) between them, whether it is one record or many short values;
// the first true answer ends the read there.
TEST(ByteSource, LongReadsAskTheInterruptionBetweenPieces) {
  constexpr size_t kPiece = ResourceBuffer::kPieceBytes;
  // Eight pieces, so a complete read has seven gaps in which to ask.
  constexpr uint32_t kLong = 8 * kPiece;
  const std::string block(kLong, 'q');
  struct Case {
    const char* what;
    ByteFixture bytes;
    void (*read)(TQ_IOF_Archive&, ResourceBuffer&);
    bool file_only;
  };
  // Each entry pairs a fixture with the one call that reads it. The block makes up nearly all of
  // the bytes, so the number of pieces is about the same for each kind of record.
  const Case cases[] = {
      {"wide string", ByteFixture().WideHeader(kLong / 2).Bytes(block),
       [](TQ_IOF_Archive& ar, ResourceBuffer&) {
         zor_string s;
         ar.Read(s);
       },
       false},
      {"narrow string", ByteFixture().U8(0xFF).U16(0xFFFF).U32(kLong).Bytes(block),
       [](TQ_IOF_Archive& ar, ResourceBuffer&) {
         // Narrow strings take nothing from memory, so this entry is marked as file only.
         std::string s;
         ar.Stream().ReadNarrowString(s);
       },
       true},
      {"named data", ByteFixture().NamedData(block, u"p"),
       [](TQ_IOF_Archive& ar, ResourceBuffer&) {
         EmbeddedFile f;
         ar.Stream().ReadNamedData(f);
       },
       false},
      {"id named data", ByteFixture().IdNamedData(3, u"m", block, u"p"),
       [](TQ_IOF_Archive& ar, ResourceBuffer&) {
         EmbeddedFile f;
         ar.Stream().ReadIdNamedData(f);
       },
       false},
      {"raw bytes", ByteFixture().Bytes(block),
       [](TQ_IOF_Archive& ar, ResourceBuffer&) {
         // ReadBytes fills memory the caller provides, so the vector must have its full size
         // first.
         std::vector<uint8_t> b(kLong);
         ar.Stream().ReadBytes(kLong, b.data());
       },
       false},
      {"32-bit array", ByteFixture().U32(kLong / 4).Bytes(block),
       [](TQ_IOF_Archive&, ResourceBuffer& src) {
         std::vector<uint32_t> v;
         src.ReadUIntArray(v);
       },
       false},
      {"float vector, value by value", ByteFixture().U32(kLong / 4).Bytes(block),
       [](TQ_IOF_Archive& ar, ResourceBuffer&) {
         // Here no single read is long. The questions must come from the bytes counted over many
         // 4-byte values.
         std::vector<float> v;
         ar.ReadFloatVector(v);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InBothModes(c.bytes, [&](TQ_IOF_Archive& ar, ResourceBuffer& src, bool memory) {
      if (memory && c.file_only) return;
      int asked = 0;
      // The comma expression counts the question and then answers no, so the read runs to its end.
      ar.SetInterruption([&] { return ++asked, false; });
      c.read(ar, src);
      EXPECT_EQ(src.BytesLeft(), 0u);
      // At least seven, since short fields around the block may add a question.
      EXPECT_GE(asked, 7);
    });
    InBothModes(c.bytes, [&](TQ_IOF_Archive& ar, ResourceBuffer& src, bool memory) {
      if (memory && c.file_only) return;
      int asked = 0;
      // The second run stops at the second question, about two pieces into the stream.
      ar.SetInterruption([&] { return ++asked == 2; });
      const uint64_t before = src.BytesLeft();
      EXPECT_THROW(c.read(ar, src), LoadInterrupted);
      EXPECT_EQ(asked, 2);
      // The margin of 32 bytes either way allows for short fields in front of the block, such as
      // lengths and ids, which shift where a piece ends.
      EXPECT_GE(before - src.BytesLeft(), 2 * kPiece - 32);
      EXPECT_LE(before - src.BytesLeft(), 2 * kPiece + 32);
    });
  }
}

TEST(ByteSource, ReadPastTheEndLeavesTheDestination) {
  // Two bytes are there for a four-byte value. None of them may reach the destination, or count
  // would be 1.
  InBothModes(ByteFixture().U16(1), [](TQ_IOF_Archive& ar, ResourceBuffer&, bool) {
    uint32_t count = 0;
    EXPECT_THROW(ar.Read(count), StreamFormatError);
    EXPECT_EQ(count, 0u);
  });
}

TEST(ByteSource, SourceWithNothingOpenReadsNothing) {
  ResourceBuffer src;
  uint32_t v = 9;
  zor_string s = u"x";
  // Without an open source the reads neither throw nor change their targets, and the calls can
  // still be chained.
  src.ReadUInt32(v).ReadString(s);
  EXPECT_EQ(v, 9u);
  EXPECT_EQ(s, u"x");
  src.Open("/nonexistent/zor/file");
  EXPECT_FALSE(src.IsOpen());
  src.Open("/tmp");  // a folder opens nothing
  EXPECT_FALSE(src.IsOpen());
  // A failed open is remembered, apart from the source not being open.
  EXPECT_TRUE(src.Failed());
}

TEST(ByteSource, NarrowStringIsReadFromFilesOnly) {
  // The length byte and three characters make 4 bytes. The s suffix keeps the NUL inside the
  // literal; without it the text would end after a.
  const ByteFixture f = ByteFixture().U8(3).Bytes("a\0b"s).U32(5);
  InBothModes(f, [](TQ_IOF_Archive& ar, ResourceBuffer& src, bool memory) {
    std::string s = "old";
    const uint64_t before = src.BytesLeft();
    ar.Stream().ReadNarrowString(s);
    // From a file the text is cut at the NUL. From memory the target is cleared and the stream
    // does not move.
    EXPECT_EQ(s, memory ? "" : "a");
    EXPECT_EQ(before - src.BytesLeft(), memory ? 0u : 4u);
  });
}

TEST(EmbeddedFileRecord, NamedDataInBothModes) {
  // Two records in a row go into the same object, so the second read meets the values left by the
  // first.
  InBothModes(ByteFixture().NamedData("abc", u"C:\\a.wav").NamedData("", u""),
              [](TQ_IOF_Archive& ar, ResourceBuffer& src, bool memory) {
                EmbeddedFile f;
                ar.Stream().ReadNamedData(f);
                EXPECT_EQ(f.size, 3u);
                EXPECT_EQ(std::string(f.bytes.begin(), f.bytes.end()), "abc");
                EXPECT_EQ(f.path, u"C:\\a.wav");
                // size 0 keeps the bytes; the empty path follows the mode rule
                ar.Stream().ReadNamedData(f);
                EXPECT_EQ(f.size, 0u);
                // HasBytes goes by the size, so it is false although the old bytes are still held.
                EXPECT_FALSE(f.HasBytes());
                EXPECT_EQ(f.path, memory ? u"" : u"C:\\a.wav");
                EXPECT_EQ(src.BytesLeft(), 0u);
              });
}

TEST(EmbeddedFileRecord, IdNamedDataKeepsAnOldModuleWhenTheStoredOneIsEmpty) {
  InBothModes(ByteFixture().IdNamedData(107, u"", "xy", u"p"), [](TQ_IOF_Archive& ar, ResourceBuffer&, bool) {
    EmbeddedFile f;
    // Set beforehand to see whether it survives. It does in both modes, unlike a plain wide
    // string, which a read from memory clears.
    f.module = u"common_res.dll";
    ar.Stream().ReadIdNamedData(f);
    EXPECT_EQ(f.id, 107u);
    EXPECT_EQ(f.module, u"common_res.dll");
    EXPECT_EQ(f.size, 2u);
    EXPECT_EQ(f.path, u"p");
  });
}

// Larger than the block a file is read through.
std::string Payload() {
  std::string bytes(150000, '\0');
  // 7 and 251 share no factor, so the pattern repeats only after 251 bytes. A block read from a
  // wrong offset would hardly match, which plain filler would not reveal.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
  return bytes;
}

// Bytes passed over are read later from where they lie, by any thread; the
// stream goes on after them as if it had read them.
TEST(EmbeddedFileRecord, PassedOverBytesAreReadFromTheirPlace) {
  const std::string payload = Payload();
  InBothModes(ByteFixture().IdNamedData(7, u"m", payload, u"p.png").NamedData("", u"q").U32(9),
              [&](TQ_IOF_Archive& ar, ResourceBuffer&, bool) {
                EmbeddedFile f;
                PayloadPlace place;
                // The overload with a place notes where the bytes lie instead of copying them. The
                // size and the path are filled in as usual.
                ar.Stream().ReadIdNamedData(f, place);
                EXPECT_EQ(f.id, 7u);
                EXPECT_EQ(f.size, payload.size());
                EXPECT_TRUE(f.bytes.empty());
                EXPECT_EQ(f.path, u"p.png");
                // Read while the stream stands behind the record; the reads that follow show that
                // its position did not move.
                const std::vector<uint8_t> bytes = ReadPayload(place);
                EXPECT_EQ(std::string(bytes.begin(), bytes.end()), payload);
                ar.Stream().ReadNamedData(f, place);
                // A record without bytes resets the place, so the one from the first record cannot
                // be used by mistake.
                EXPECT_EQ(place, PayloadPlace{});
                EXPECT_TRUE(ReadPayload(place).empty());
                uint32_t last = 0;
                ar.Stream().ReadUInt(last);
                EXPECT_EQ(last, 9u);
              });
}

// A size beyond the stream is refused before a place is noted; a file cut
// after the place was noted is refused when the bytes are read.
TEST(EmbeddedFileRecord, PassedOverBytesOfACutStreamAreRefused) {
  const std::string stored = ByteFixture().NamedData(Payload(), u"p.png").Str();
  // Half the record is left: the size still announces 150000 bytes, but only about 75000 follow.
  InBothModes(ByteFixture().Bytes(stored.substr(0, stored.size() / 2)), [](TQ_IOF_Archive& ar, ResourceBuffer&, bool) {
    EmbeddedFile f;
    PayloadPlace place;
    EXPECT_THROW(ar.Stream().ReadNamedData(f, place), StreamFormatError);
    EXPECT_EQ(place, PayloadPlace{});
  });
  FileArchive file(stored);
  EmbeddedFile f;
  PayloadPlace place;
  file.archive.Stream().ReadNamedData(f, place);
  // Cuts the file one byte before the payload's end. The place was valid when noted, so the lack
  // can only be found when the bytes are read.
  ASSERT_EQ(truncate(file.path.c_str(), off_t(place.offset + place.size - 1)), 0);
  EXPECT_THROW(ReadPayload(place), StreamFormatError);
}

TEST(EmbeddedFileRecord, CopySetPathAndReadFromMemory) {
  EmbeddedFile a;
  const ByteFixture f = ByteFixture().NamedData("data", u"x.png");
  // Returns the number of bytes taken, here the whole record.
  EXPECT_EQ(a.ReadFromMemory(f.Data(), f.Size()), f.Size());
  a.id = 3;
  a.module = u"m";
  // A copy takes the bytes and the path but not the id and the module, which start afresh.
  EmbeddedFile b(a);
  EXPECT_EQ(b.bytes, a.bytes);
  EXPECT_EQ(b.path, u"x.png");
  EXPECT_EQ(b.id, 0u);
  EXPECT_EQ(b.module, u"");
  // Setting the path it already has keeps the bytes. A different path drops them, since they
  // belonged to the old one.
  b.SetPath(u"x.png");
  EXPECT_TRUE(b.HasBytes());
  b.SetPath(u"y.png");
  EXPECT_FALSE(b.HasBytes());
  EXPECT_TRUE(b.bytes.empty());
  // One byte short is enough to refuse the record.
  EXPECT_THROW(a.ReadFromMemory(f.Data(), f.Size() - 1), StreamFormatError);
}

// A file name is found only behind a backslash, so a bare a.mp3 gives nothing, as does a path that
// ends in one.
TEST(PathText, FileNameAndExtension) {
  const std::pair<zor_string, zor_string> names[] = {
      {u"C:\\music\\a.mp3", u"a.mp3"}, {u"a.mp3", u""}, {u"C:\\music\\", u""}, {u"", u""}};
  for (const auto& [path, name] : names) EXPECT_EQ(FileNameOfPath(path), name);
  // The dot is looked for in the whole path, so a dot in a folder name counts when the file has
  // none. Only ASCII letters are lowered: the capital umlaut stays, the B after it changes.
  const std::pair<zor_string, zor_string> exts[] = {
      {u"C:\\my.dir\\file", u".dir\\file"}, {u"show.YWK", u".ywk"}, {u"noext", u""}, {u"a.\u00C4B", u".\u00C4b"}};
  for (const auto& [path, ext] : exts) EXPECT_EQ(LowerCaseExtension(path), ext);
}

TEST(PathText, Formatting) {
  EXPECT_EQ(FormatWideString(u"Segment %02d", 7), u"Segment 07");
  // A null format is allowed and gives an empty text.
  EXPECT_EQ(FormatWideString(nullptr), u"");
  EXPECT_EQ(FormatWideString(u""), u"");
  EXPECT_EQ(StringFromUtf8("ZOR_RandomTimeLine"), u"ZOR_RandomTimeLine");
}

// Wide conventions: %s and %c are wide, %S, %hs and %C narrow, %ls and %ws wide
// again; widths and precisions count code units; numbers follow C.
TEST(PathText, FormattingIsWide) {
  struct Row {
    zor_string got, want;
  };
  // Typed, so that the %s row passes a null wide string rather than an untyped null.
  const char16_t* null = nullptr;
  // A star takes its number from the arguments: width 4 pads x to four units, and width 5 with
  // precision 2 cuts yzw to yz and fills up on the right. %hs reads UTF-8, so two bytes become one
  // unit. %hd keeps 16 bits: 70000 - 65536 = 4464. A conversion that is unknown or cut off empties
  // the whole result, not just its own part.
  const Row rows[] = {
      {FormatWideString(u"%s-%d", u"Fl\u00FCgel", 3), u"Fl\u00FCgel-3"},
      {FormatWideString(u"[%6s|%-6s|%.2s]", u"ab", u"cd", u"efgh"), u"[    ab|cd    |ef]"},
      {FormatWideString(u"[%*s|%-*.*s]", 4, u"x", 5, 2, u"yzw"), u"[   x|yz   ]"},
      {FormatWideString(u"%S %hs %ls %ws", "narrow", "h\xC3\xA9", u"long", u"w"), u"narrow h\u00E9 long w"},
      {FormatWideString(u"%c%C%lc", u'\u00DF', 'b', u'c'), u"\u00DFbc"},
      {FormatWideString(u"%s", null), u"(null)"},
      {FormatWideString(u"%5.1f|%x|%X|%o|%u|%+d|%%", 3.14159, 255u, 255u, 8u, 42u, 5), u"  3.1|ff|FF|10|42|+5|%"},
      {FormatWideString(u"%lld %I64d %zu %hd", -1234567890123ll, 42ll, size_t(9), 70000), u"-1234567890123 42 9 4464"},
      {FormatWideString(u"%e", 1.5), u"1.500000e+00"},
      {FormatWideString(u"%q", 1), u""},  // unknown conversion: nothing
      {FormatWideString(u"%n", nullptr), u""},
      {FormatWideString(u"trailing %"), u""},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << ToUtf8(r.want);
}

TEST(ByteBufferTest, CopiesShareOneArray) {
  ByteBuffer a;
  a.Allocate(4);
  ByteBuffer b = a;
  EXPECT_EQ(b.Data(), a.Data());
  // Allocating again gives a an array of its own. The old one lives on with b, still 4 bytes long.
  a.Allocate(2);
  EXPECT_NE(b.Data(), a.Data());
  EXPECT_EQ(b.Size(), 4u);
}

TEST(StreamValues, EveryWriteHasTheBytesItsReadTakes) {
  // Writes one value of each kind, compares the bytes with a fixture, then reads that fixture
  // back. The order of the writes, the fixture and the reads must stay the same, since the stream
  // holds no marks between values.
  test::WriteArchive w;
  TQ_IOF_Virtual& out = *w.stream;
  EmbeddedFile file;
  file.id = 5;
  file.module = u"common_res.dll";
  file.path = u"a.png";
  file.bytes = {1, 2, 3};
  file.size = 3;
  out.WriteIdNamedData(file);
  out.WriteNamedData(file);
  out.WriteWideString(u"w");
  // Stored with the low half first, which the fixture spells out as two 32-bit values.
  out.WriteInt64(0x0102030405060708ull);
  out.WriteFloat(-2.5f);
  out.WriteIntPair(-1, 2);
  out.WriteDWord(0xDEADBEEF);
  out.WriteShort(0x1234);
  out.WriteUInt(7);
  out.WriteChar(0xAB);
  out.WriteBool(true);
  out.WriteInt(-9);
  // Raw bytes carry no length, so the reader must know the count.
  out.WriteBytes(2, "zz");
  const ByteFixture expected = ByteFixture()
                                   .IdNamedData(5, u"common_res.dll", "\x01\x02\x03", u"a.png")
                                   .NamedData("\x01\x02\x03", u"a.png")
                                   .Wide(u"w")
                                   .U32(0x05060708).U32(0x01020304)
                                   .F32(-2.5f).I32(-1).I32(2).U32(0xDEADBEEF).U16(0x1234).U32(7)
                                   .U8(0xAB).U8(1).I32(-9).Bytes("zz");
  // Stops here on a mismatch, as reading back a fixture the writer does not produce would prove
  // little.
  ASSERT_EQ(w.Bytes(), expected.Str());
  InBothModes(expected, [](TQ_IOF_Archive& ar, ResourceBuffer& src, bool) {
    TQ_IOF_Virtual& in = ar.Stream();
    EmbeddedFile a, b;
    zor_string s;
    uint32_t qLow = 0, qHigh = 0;
    float f = 0;
    int32_t p1 = 0, p2 = 0, i = 0;
    uint32_t d = 0, u = 0;
    uint16_t sh = 0;
    uint8_t c = 0;
    bool flag = false;
    char raw[2] = {};
    in.ReadIdNamedData(a);
    in.ReadNamedData(b);
    in.ReadWideString(s);
    // The 64-bit value is read as two halves, low then high, and joined again in the check below.
    in.ReadDWord(qLow);
    in.ReadDWord(qHigh);
    in.ReadFloat(f);
    in.ReadIntPair(p1, p2);
    in.ReadDWord(d);
    in.ReadShort(sh);
    in.ReadUInt(u);
    in.ReadChar(c);
    in.ReadBool(flag);
    in.ReadInt(i);
    in.ReadBytes(2, raw);
    EXPECT_EQ(a.id, 5u);
    EXPECT_EQ(a.module, u"common_res.dll");
    EXPECT_EQ(b.bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(b.path, u"a.png");
    EXPECT_EQ(s, u"w");
    EXPECT_EQ(uint64_t(qHigh) << 32 | qLow, 0x0102030405060708ull);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(p1, -1);
    EXPECT_EQ(p2, 2);
    EXPECT_EQ(d, 0xDEADBEEF);
    EXPECT_EQ(sh, 0x1234);
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(c, 0xAB);
    EXPECT_TRUE(flag);
    EXPECT_EQ(i, -9);
    EXPECT_EQ(std::string(raw, 2), "zz");
    // Nothing left over means that the reads took exactly what the writes produced.
    EXPECT_EQ(src.BytesLeft(), 0u);
  });
}

}  // namespace
}  // namespace zor
