/*
 * Writes small resource packs with WriteResourcePack, reads them back from bytes or from disk, and
 * checks lookups, refusals and error text. Entries are keyed by type plus an id or a name. The
 * player's own pack and the module pack are reached through process-wide functions, so each test
 * of those installs the resources or sets the folder before asking for a pack.
 */
#include "platform/resources/resource_pack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir.h"

namespace zor {
// Declared in zor itself, not in the unnamed namespace below, so that it names the function with
// external linkage that the test links against.
void InstallPlayerResources();
namespace {

namespace fs = std::filesystem;

TEST(ResourcePack, LooksUpByIdAndByNameWithoutCase) {
  const auto bytes = WriteResourcePack({
      {"DDS", 5, "", {1, 2, 3}},
      {"dds", std::nullopt, "Sky_Map", {9}},
      {"STRING", 6, "", {'H', 'i'}},
  });
  const auto pack = ResourcePack::FromBytes(bytes);
  ASSERT_TRUE(pack);
  ASSERT_TRUE(pack->Find("dds", 5));
  EXPECT_EQ(pack->Find("DDS", 5)->size(), 3u);
  EXPECT_EQ((*pack->Find("DDS", u"SKY_MAP"))[0], 9);
  EXPECT_EQ(pack->String(6), u"Hi");
  // Id 6 exists, but only under STRING, so an id counts only together with its type.
  EXPECT_FALSE(pack->Find("DDS", 6));
  EXPECT_FALSE(pack->Find("ICON", 5));
  EXPECT_FALSE(pack->Find("DDS", u"other"));
  EXPECT_FALSE(pack->String(7));
}

TEST(ResourcePack, MalformedPacksAreRefused) {
  auto bytes = WriteResourcePack({{"DDS", 1, "", {1, 2, 3, 4}}});
  // Cuts run from 0 to size - 5. Writing cut + 4 on the left avoids an unsigned subtraction.
  for (size_t cut = 0; cut + 4 < bytes.size(); ++cut) {
    const std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_FALSE(ResourcePack::FromBytes(truncated)) << "cut at " << cut;
  }
  bytes[0] = 'X';
  EXPECT_FALSE(ResourcePack::FromBytes(bytes));
}

TEST(ResourcePack, PlayerOwnResourcesHoldTheWindowSettings) {
  InstallPlayerResources();
  const ResourcePack* own = OwnResources();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->String(6), u"Tolvessa");
  EXPECT_EQ(LeadingInt(*own->String(7)), 460);
  EXPECT_EQ(LeadingInt(*own->String(8)), 215);
  EXPECT_TRUE(own->Find("ICON", 1));
}

TEST(ResourcePack, OnlyCommonResDllMapsToTheModulePack) {
  const auto dir = std::filesystem::temp_directory_path() / "zor_module_pack_test";
  std::filesystem::create_directories(dir);
  const auto bytes = WriteResourcePack({{"DDS", 202, "", {7}}});
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before ModulePackFor looks for it.
  std::ofstream(dir / "common_res.pack", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  SetModulePackFolder(dir.string());
  // Only the last component of the Windows path counts, compared without case; the pack itself
  // comes from the folder set above.
  const ResourcePack* pack = ModulePackFor(u"C:\\Program Files\\Editor\\COMMON_RES.DLL");
  ASSERT_TRUE(pack);
  EXPECT_TRUE(pack->Find("DDS", 202));
  EXPECT_EQ(ModulePackFor(u"common_res.dll"), pack);
  EXPECT_FALSE(ModulePackFor(u"C:\\evil\\other.dll"));
  EXPECT_FALSE(ModulePackFor(u"common_res.dll.bak"));
  SetModulePackFolder((dir / "missing").string());
  EXPECT_FALSE(ModulePackFor(u"common_res.dll"));
  std::filesystem::remove_all(dir);
}

// The player says why the module's pack cannot be used, beside the
// executable or wherever the folder points.
TEST(ResourcePack, APackFileThatCannotBeUsedSaysWhy) {
  test::ScratchDir dir("resource_pack_file");
  const auto bytes = WriteResourcePack({{"DDS", 202, "", {7}}});
  fs::create_directories(dir.path() / "good");
  std::ofstream(dir / "good/common_res.pack", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream(dir / "junk.pack") << "ZRPK";
  fs::create_directories(dir.path() / "folder.pack");
  // Opening a FIFO that has no writer blocks by default, so FromFile must find out the file type
  // without waiting; otherwise this case hangs instead of failing.
  ASSERT_EQ(mkfifo((dir / "pipe.pack").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string why;  // empty: the pack reads
  };
  const Case cases[] = {
      {dir / "good/common_res.pack", ""},
      {dir / "missing.pack", "cannot read it: No such file or directory"},
      {dir / "folder.pack", "cannot read it: Is a directory"},
      {dir / "pipe.pack", "it is not a regular file"},
      {dir / "junk.pack", "it is not a resource pack"},
  };
  for (const Case& c : cases) {
    // A marker value shows that a successful read leaves the caller's string alone.
    std::string why = "unchanged";
    const auto pack = ResourcePack::FromFile(c.path, &why);
    EXPECT_EQ(pack != nullptr, c.why.empty()) << c.path;
    EXPECT_EQ(why, c.why.empty() ? "unchanged" : c.why) << c.path;
  }
  SetModulePackFolder(dir / "good");
  EXPECT_EQ(ModulePackFailure(), std::nullopt);
  SetModulePackFolder(dir / "none");
  EXPECT_EQ(ModulePackFailure(), dir / "none/common_res.pack" + ": cannot read it: No such file or directory");
  EXPECT_FALSE(ModulePackFor(u"common_res.dll"));
}

}  // namespace
}  // namespace zor
