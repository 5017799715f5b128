#include "player/app/project_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zor {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// A wide-string record with the stated length `n` (defaults to the text's).
Bytes WideRecord(std::u16string_view text, std::optional<uint32_t> stated = std::nullopt) {
  const uint32_t n = stated.value_or(static_cast<uint32_t>(text.size()));
  Bytes b = {0xFF, 0xFE, 0xFF};
  if (n < 0xFF) {
    b.push_back(static_cast<uint8_t>(n));
  } else {
    b.insert(b.end(), {0xFF, 0xFF, 0xFF});
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(n >> (8 * i)));
  }
  for (char16_t c : text) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
  return b;
}

Bytes Container(std::u16string_view magic) {
  Bytes b = WideRecord(magic);
  b.insert(b.end(), {1, 0, 0, 0});
  return b;
}

class ProjectFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("loader-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const Bytes& bytes) {
    const fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }

  fs::path dir_;
};

// What a load threw: the unsigned open failure, or the loader's message.
std::u16string Thrown(const std::function<void()>& load) {
  try {
    load();
  } catch (uint32_t code) {
    return code == kCannotOpenProject ? u"<cannot open>" : u"<other code>";
  } catch (const TQ_Error& e) {
    return e.Message();
  }
  return u"<nothing thrown>";
}

constexpr char16_t kUnsupported[] = u"Cannot open file: Format is not supported.";
constexpr char16_t kOutdated[] =
    u"Cannot open file: Outdated file format.\nPlease resave the project file with Muravane 3.4.21";
constexpr char16_t kTruncated[] = u"Cannot open file: the project is truncated.";
constexpr char16_t kNoBody[] = u"Cannot open file: the slide show cannot be read.";

TEST_F(ProjectFiles, RefusalsByPathExtensionAndMagic) {
  const Bytes good = Container(kProjectMagic);
  Bytes nul_inside = WideRecord(std::u16string_view(u"OKV v 5.0.0\0xy", 14));
  nul_inside.insert(nul_inside.end(), {1, 0, 0, 0});
  struct Case {
    std::string name;
    Bytes bytes;
    std::u16string expected;
  };
  const std::vector<Case> cases = {
      {"show.ywk", good, kUnsupported},
      {"SHOW.YWK", good, kUnsupported},
      {"show.yWk", good, kUnsupported},
      // Only the last '.' of the whole path counts, folder names included.
      {"old.ywk/show", good, kNoBody},
      {"show.ywk.bak", good, kNoBody},
      {"show.prj", Container(u"OKV v 5.0.1"), kOutdated},
      {"show.prj", Container(u"OKV v 5.0.0 "), kOutdated},
      {"show.prj", Container(u"okv v 5.0.0"), kOutdated},
      {"show.prj", Container(u""), kOutdated},
      // The text ends at its first NUL, so this one is the current magic.
      {"show.prj", nul_inside, kNoBody},
      // A magic record that runs past the end of the file is not the magic.
      {"show.prj", Bytes{}, kOutdated},
      {"show.prj", Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0x20}, kOutdated},
      // A stated length far beyond the file is refused before anything is allocated.
      {"show.prj", WideRecord(u"OKV", 0xFFFFFFF0u), kOutdated},
      {"show.prj", WideRecord(kProjectMagic), kTruncated},
      {"notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, kOutdated},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.name, c.bytes);
    EXPECT_EQ(Thrown([&] { LoadProjectFile(path); }), c.expected) << c.name;
    fs::remove_all(dir_ / c.name.substr(0, c.name.find('/')));
  }
}

TEST_F(ProjectFiles, PathsThatCannotBeOpenedThrowTheOpenFailure) {
  EXPECT_EQ(Thrown([&] { LoadProjectFile((dir_ / "missing.prj").string()); }), u"<cannot open>");
  fs::create_directories(dir_ / "folder.prj");
  EXPECT_EQ(Thrown([&] { LoadProjectFile((dir_ / "folder.prj").string()); }), u"<cannot open>");
  // A directory named like the editor's files is still a directory.
  fs::create_directories(dir_ / "folder.ywk");
  EXPECT_EQ(Thrown([&] { LoadProjectFile((dir_ / "folder.ywk").string()); }), u"<cannot open>");
}

TEST(ProjectBytes, TheEmbeddedMagicIsNotCompared) {
  EXPECT_EQ(Thrown([] { LoadProjectBytes(Container(u"anything")); }), kNoBody);
  EXPECT_EQ(Thrown([] { LoadProjectBytes(Container(kProjectMagic)); }), kNoBody);
  EXPECT_EQ(Thrown([] { LoadProjectBytes(Bytes{}); }), kTruncated);
  EXPECT_EQ(Thrown([] { LoadProjectBytes(WideRecord(u"OKV", 0x7FFFFFFF)); }), kTruncated);
}

}  // namespace
}  // namespace zor
