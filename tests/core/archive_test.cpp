/*
 * Tests how stored objects, vectors and GUIDs pass through an archive, using small item classes
 * registered here. Most inputs are built byte by byte with ByteFixture and read through
 * MemoryArchive or a file, and written bytes are compared with such fixtures, so reader and writer
 * are not merely checked against each other. Objects are created by the class name in the stream,
 * which works only for classes registered in the family being read. The last two tests look at the
 * registry and at the table of stored class names.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/io/archive.h"
#include "core/io/class_names.h"
#include "tests/support/byte_fixture.h"

namespace zor {
namespace {

using test::ByteFixture;
using test::MemoryArchive;
using test::WriteArchive;

// A two-level stored family: TestLeaf (newest version 3) over TestBase (version 1).
class TestBase : public TQ_IOF_Item {
 public:
  // Starts at a value no fixture stores, so a field that was not read shows up.
  int32_t a = -1;
  void Load(TQ_IOF_Archive& ar, uint32_t version) { ar.Read(a); }
  // Separate from Save so that TestLeaf can write this level after its own fields.
  void SaveLevel(TQ_IOF_Archive& ar) const {
    ar.WriteLevelHeader(u"TestBase", 1);
    ar.Write(a);
  }
  bool Save(TQ_IOF_Archive& ar) const override {
    SaveLevel(ar);
    return true;
  }
};

// Its fields grew by version: version 1 stores f, version 2 adds name, version 3 adds extra.
// Fields an older stream lacks keep the defaults set here. The alive count lets tests see whether
// failed reads free their objects.
class TestLeaf : public TestBase {
 public:
  float f = 0.5f;
  zor_string name = u"default";
  uint32_t extra = 77;
  static inline int alive = 0;
  TestLeaf() { ++alive; }
  ~TestLeaf() override { --alive; }

  void Load(TQ_IOF_Archive& ar, uint32_t version) {
    ar.Read(f);
    if (version >= 2) ar.Read(name);
    if (version >= 3) ar.Read(extra);
    // The base level has its own header, which must be read before the base fields; its version is
    // what the base gets.
    TestBase::Load(ar, ar.ReadLevelHeader());
  }
  bool Save(TQ_IOF_Archive& ar) const override {
    ar.WriteLevelHeader(u"TestLeaf", 3);
    ar.Write(f);
    ar.Write(name);
    ar.Write(extra);
    SaveLevel(ar);
    return true;
  }
};

// An item that holds an optional child of its own kind: nesting comes from the stream.
class TestNest : public ZOR_IOF_Item {
 public:
  std::unique_ptr<ZOR_IOF_Item> child;
  void Load(TQ_IOF_Archive& ar, uint32_t version) {
    // Only version 1 carries a child, so a stream ends the chain with another version.
    if (version == 1) child = ar.ReadObject<ZOR_IOF_Item>();
  }
  bool Save(TQ_IOF_Archive&) const override { return true; }
};

// Registered under the name it declares.
class TestOtherItem : public ZOR_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"TestOtherItem";
  // Counts live objects, so a test can tell that a rejected item was freed.
  static inline int alive = 0;
  TestOtherItem() { ++alive; }
  ~TestOtherItem() override { --alive; }
  void Load(TQ_IOF_Archive&, uint32_t) {}
  bool Save(TQ_IOF_Archive&) const override { return true; }
};

// Runs during static initialisation, before any test. TestLeaf gets two names in the TestBase
// family; the other two classes go to the ZOR_IOF_Item family.
const bool kRegistered = RegisterStoredClass<TestLeaf, TestBase>({u"TestLeaf", u"TestLeafAlias"}) &&
                         RegisterStoredClass<TestNest, ZOR_IOF_Item>({u"TestNest"}) &&
                         RegisterStoredClass<TestOtherItem, ZOR_IOF_Item>();

TEST(Archive, LevelsByVersionFromHandBuiltBytes) {
  ASSERT_TRUE(kRegistered);
  struct Case {
    uint32_t version;
    ByteFixture fields;
    float f;
    zor_string name;
    uint32_t extra;
  };
  const Case cases[] = {
      {1, ByteFixture().F32(2.0f), 2.0f, u"default", 77},
      {2, ByteFixture().F32(3.0f).Wide(u"n"), 3.0f, u"n", 77},
      {3, ByteFixture().F32(4.0f).Wide(u"m").U32(9), 4.0f, u"m", 9},
  };
  for (const Case& c : cases) {
    ByteFixture f;
    // The base level's name is made up on purpose: only the object's own name picks a class. The
    // closing four bytes belong to no object and must be left over.
    f.Level(u"TestLeaf", c.version).Bytes(c.fields.Str()).Level(u"AnyBaseName", 1).I32(-5).U32(0xABCD);
    MemoryArchive m(f.Str());
    auto obj = m.archive.ReadObject<TestBase>();
    auto* leaf = dynamic_cast<TestLeaf*>(obj.get());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->f, c.f);
    EXPECT_EQ(leaf->name, c.name);
    EXPECT_EQ(leaf->extra, c.extra);
    EXPECT_EQ(leaf->a, -5);
    EXPECT_EQ(m.BytesLeft(), 4u);  // the next read starts right after the object
  }
}

TEST(Archive, SaveWritesTheNewestVersionAndReadsBack) {
  TestLeaf leaf;
  leaf.f = 1.25f;
  leaf.name = u"x";
  leaf.extra = 5;
  leaf.a = 42;
  // Save writes version 3 whatever version an object came from, with the leaf's fields before the
  // base level.
  const std::string expected =
      ByteFixture().Level(u"TestLeaf", 3).F32(1.25f).Wide(u"x").U32(5).Level(u"TestBase", 1).I32(42).Str();
  EXPECT_EQ(test::Saved(leaf), expected);
  for (bool fromFile : {false, true}) {
    auto back = test::LoadWhole<TestBase>(expected, fromFile);
    EXPECT_EQ(static_cast<TestLeaf*>(back.get())->name, u"x");
    EXPECT_EQ(back->a, 42);
  }
}

TEST(Archive, UnknownOrNearMissClassNamesFailTheRead) {
  // Names must match exactly, so case, a trailing space or a lost letter matters. TestNest is
  // registered, but in another family, and so is unknown here.
  for (const char16_t* name : {u"testleaf", u"TestLeaf ", u"TestLea", u"", u"TestNest"}) {
    MemoryArchive m(ByteFixture().Level(name, 1).F32(1).Level(u"TestBase", 1).I32(0).Str());
    EXPECT_THROW(m.archive.ReadObject<TestBase>(), StreamFormatError) << ToUtf8(name);
  }
  // The second registered name creates the same class.
  MemoryArchive alias(ByteFixture().Level(u"TestLeafAlias", 1).F32(1).Level(u"TestBase", 1).I32(0).Str());
  EXPECT_NE(dynamic_cast<TestLeaf*>(alias.archive.ReadObject<TestBase>().get()), nullptr);
}

TEST(Archive, TruncatedObjectFailsInBothModes) {
  const std::string whole = ByteFixture().Level(u"TestLeaf", 3).F32(1).Wide(u"abc").U32(1).Level(u"TestBase", 1).I32(0).Str();
  // Tries each proper prefix of the object, so the cut falls in the names, the versions and the
  // fields in turn.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    const std::string part = whole.substr(0, cut);
    MemoryArchive m(part);
    EXPECT_THROW(m.archive.ReadObject<TestBase>(), StreamFormatError) << cut;
    test::FileArchive f(part);
    EXPECT_THROW(f.archive.ReadObject<TestBase>(), StreamFormatError) << cut;
  }
  // Objects half read when the stream ended must have been freed.
  EXPECT_EQ(TestLeaf::alive, 0);
}

TEST(Archive, ObjectVectorAppendsAndChecksItsCount) {
  const std::string one = ByteFixture().Level(u"TestLeaf", 1).F32(1).Level(u"TestBase", 1).I32(7).Str();
  SafePtrVector<TestBase> v;
  // One object is there beforehand, so appending can be told from replacing: a count of 0 leaves
  // 1, and a count of 3 makes 4.
  v.emplace_back(new TestLeaf);
  MemoryArchive empty(ByteFixture().U32(0).Str());
  empty.archive.ReadObjectVector(v);
  EXPECT_EQ(v.size(), 1u);
  MemoryArchive three(ByteFixture().U32(3).Bytes(one).Bytes(one).Bytes(one).Str());
  three.archive.ReadObjectVector(v);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[3]->a, 7);
  // A count the remaining bytes cannot hold fails before any object is read.
  MemoryArchive hostile(ByteFixture().U32(0xFFFFFFFF).Bytes(one).Str());
  EXPECT_THROW(hostile.archive.ReadObjectVector(v), StreamFormatError);
  // The failed read leaves the vector as it was.
  EXPECT_EQ(v.size(), 4u);
  std::vector<std::unique_ptr<TestBase>> list;
  MemoryArchive two(ByteFixture().U32(2).Bytes(one).Bytes(one).Str());
  two.archive.ReadObjectList(list);
  EXPECT_EQ(list.size(), 2u);
}

TEST(Archive, KindTestingReadFreesAnObjectOfAnotherKind) {
  MemoryArchive m(ByteFixture().Level(u"TestOtherItem", 1).Level(u"TestNest", 2).Str());
  // The first item is read in full, found to be of another kind and freed. The stream then stands
  // at the second item, which the next call returns.
  EXPECT_EQ(m.archive.ReadItemAs<TestNest>(), nullptr);
  EXPECT_EQ(TestOtherItem::alive, 0);
  EXPECT_NE(m.archive.ReadItemAs<TestNest>(), nullptr);
}

TEST(Archive, DeepNestingFailsInsteadOfExhaustingTheStack) {
  ByteFixture deep;
  // Each level reads its child inside its own Load, so depth in the stream becomes depth on the
  // stack. The reader must stop with an error long before 100000 levels, yet accept the 101 built
  // below.
  for (int i = 0; i < 100000; ++i) deep.Level(u"TestNest", 1);
  MemoryArchive m(deep.Str());
  EXPECT_THROW(m.archive.ReadObject<ZOR_IOF_Item>(), StreamFormatError);
  ByteFixture ok;
  for (int i = 0; i < 100; ++i) ok.Level(u"TestNest", 1);
  // Version 2 has no child and closes the chain.
  ok.Level(u"TestNest", 2);
  MemoryArchive fine(ok.Str());
  EXPECT_NE(fine.archive.ReadObject<ZOR_IOF_Item>(), nullptr);
}

TEST(Archive, GuidTextRoundTripsAndBadTextIsZero) {
  Guid g;
  g.data1 = 0xFC4E11FD;
  // The first two bytes form the fourth group of the text and the other six the last group.
  g.data4 = {0xBE, 0x4E, 0xFC, 0x16, 0x6E, 0x3E, 0x43, 0x5C};
  WriteArchive w;
  w.archive.WriteGuid(g);
  EXPECT_EQ(w.Bytes(), ByteFixture().Wide(u"{FC4E11FD-0000-0000-BE4E-FC166E3E435C}").Str());
  MemoryArchive m(w.Bytes() + ByteFixture().Wide(u"not a guid").Wide(u"").Str());
  // These start as a non-null GUID, so the test shows that unreadable text overwrites the old
  // value with zero.
  Guid back, bad = g, empty = g;
  m.archive.ReadGuid(back);
  m.archive.ReadGuid(bad);
  m.archive.ReadGuid(empty);
  EXPECT_EQ(back, g);
  EXPECT_TRUE(bad.IsNull());
  EXPECT_TRUE(empty.IsNull());
}

// A plain value without level header or version, 12 bytes in the stream, as the point array stores
// it.
struct TestPoint {
  float x = 0, y = 0, z = 0;
  void Load(TQ_IOF_Archive& ar) {
    ar.Read(x);
    ar.Read(y);
    ar.Read(z);
  }
  void Save(TQ_IOF_Archive& ar) const {
    ar.Write(x);
    ar.Write(y);
    ar.Write(z);
  }
};

TEST(Archive, VectorsAndPointArraysReplaceTheirContent) {
  const ByteFixture f = ByteFixture()
                            .U32(2).F32(1).F32(2)
                            .U32(1).U32(9)
                            .U32(2).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6)
                            .U32(3).F32(1);  // hostile: three points announced, four bytes left
  MemoryArchive m(f.Str());
  // The three targets start with other contents, which the reads must replace, unlike the
  // appending ReadObjectVector.
  std::vector<float> floats{9, 9, 9};
  std::vector<uint32_t> dwords{1, 2};
  SafePtrVector<TestPoint> points;
  points.emplace_back(new TestPoint);
  m.archive.ReadFloatVector(floats);
  m.archive.ReadDWordVector(dwords);
  m.archive.ReadPointArray(points);
  EXPECT_EQ(floats, (std::vector<float>{1, 2}));
  EXPECT_EQ(dwords, std::vector<uint32_t>{9});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1]->z, 6.0f);
  // Three points would need 36 bytes.
  EXPECT_THROW(m.archive.ReadPointArray(points), StreamFormatError);
  WriteArchive w;
  w.archive.WriteFloatVector(floats);
  w.archive.WriteDWordVector(dwords);
  w.archive.WritePointArray(points);
  // The last 8 bytes, the count 3 and one float, belong to the refused array and were never
  // written back.
  EXPECT_EQ(w.Bytes(), f.Str().substr(0, f.Size() - 8));
}

TEST(Registry, RegistrationIsOncePerReaderAndCreatesByName) {
  const size_t before = IOF_Virtual_ReaderII<TestBase>::Registry().size();
  // TestLeaf is already registered for this reader, so a further name for it adds nothing. The two
  // entries counted are TestLeaf and TestLeafAlias.
  RegisterStoredClass<TestLeaf, TestBase>({u"TestLeafThird"});
  EXPECT_EQ(IOF_Virtual_ReaderII<TestBase>::Registry().size(), before);
  EXPECT_EQ(before, 2u);
  auto made = CreateByAsciiName<TestBase>("TestLeaf");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<TestLeaf*>(made.get())->extra, 77u);
  EXPECT_EQ(CreateByName<TestBase>(u"Missing"), nullptr);
  EXPECT_EQ(OriginUIRegistry::CreateByName<TestBase>(u"TQ_PtclSys_Origin_UI_Rect"), nullptr);
}

// Sorted lists per family, and a set over all families as large as the sum of their sizes, mean
// that no name occurs twice, not even in two families. A class added to the table changes the
// totals below.
TEST(ClassNames, OneTableOfExactSpellings) {
  size_t total = 0;
  std::set<std::u16string_view> all;
  for (ClassFamily family : kAllClassFamilies) {
    const auto names = StoredClassNames(family);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    total += names.size();
    all.insert(names.begin(), names.end());
  }
  EXPECT_EQ(total, 224u);
  EXPECT_EQ(all.size(), 224u);
  EXPECT_EQ(StoredClassNames(ClassFamily::kSceneObject).size(), 107u);
  EXPECT_EQ(StoredClassNames(ClassFamily::kItem).size(), 76u);
  EXPECT_TRUE(IsStoredClassName(ClassFamily::kItem, u"ZOR_PtclSysPhys_PntCloud"));
  EXPECT_TRUE(IsStoredClassName(ClassFamily::kTimeline, u"ZOR_RandomTimeLine"));
  EXPECT_TRUE(IsStoredClassName(ClassFamily::kSceneObject, u"TQ_LightningGN"));
  // A name counts only in its own family, and case matters.
  EXPECT_FALSE(IsStoredClassName(ClassFamily::kSlideRenderer, u"TQ_LightningGN"));
  EXPECT_FALSE(IsStoredClassName(ClassFamily::kSlideRenderer, u"tq_2d_light"));
}

}  // namespace
}  // namespace zor
