#include "player/app/project_loader.h"

#include "player/document/doc_res_manager.h"
#include "player/show/slide_show.h"
#include "tests/support/byte_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"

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

// The magic and the container value, then an empty show and an empty store as
// their classes write them.
Bytes Container(std::u16string_view magic) {
  Bytes b = WideRecord(magic);
  b.insert(b.end(), {1, 0, 0, 0});
  test::WriteArchive out;
  TQ_SlideShow_Light().Save(out.archive);
  TQ_DocResManager().Save(out.archive);
  b.insert(b.end(), out.Bytes().begin(), out.Bytes().end());
  return b;
}

Bytes Truncated(Bytes b, size_t keep) {
  b.resize(keep);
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
  } catch (const StreamFormatError&) {
    return u"<wrong format>";
  } catch (const TQ_Error& e) {
    return e.Message();
  }
  return u"<read>";
}

constexpr char16_t kUnsupported[] = u"Cannot open file: Format is not supported.";
constexpr char16_t kOutdated[] =
    u"Cannot open file: Outdated file format.\nPlease resave the project file with Muravane 3.4.21";
constexpr char16_t kWrongFormat[] = u"<wrong format>";
constexpr char16_t kRead[] = u"<read>";

TEST_F(ProjectFiles, RefusalsByPathExtensionAndMagic) {
  const Bytes good = Container(kProjectMagic);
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
      {"old.ywk/show", good, kRead},
      {"show.ywk.bak", good, kRead},
      // A name is bytes, UTF-8 or not; the extension's test reads its wide form.
      {"caf\xe9 show.prj", good, kRead},
      {"caf\xe9.YWK", good, kUnsupported},
      {"show.prj", Container(u"OKV v 5.0.1"), kOutdated},
      {"show.prj", Container(u"OKV v 5.0.0 "), kOutdated},
      {"show.prj", Container(u"okv v 5.0.0"), kOutdated},
      {"show.prj", Container(u""), kOutdated},
      // A magic record that runs past the end of the file is refused as well.
      {"show.prj", Bytes{}, kWrongFormat},
      {"show.prj", Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0x20}, kWrongFormat},
      // A stated length far beyond the file is refused before anything is allocated.
      {"show.prj", WideRecord(u"OKV", 0xFFFFFFF0u), kWrongFormat},
      {"show.prj", WideRecord(kProjectMagic), kWrongFormat},
      {"notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, kWrongFormat},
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
  EXPECT_EQ(Thrown([] { LoadProjectBytes(Container(u"anything")); }), kRead);
  EXPECT_EQ(Thrown([] { LoadProjectBytes(Container(kProjectMagic)); }), kRead);
  EXPECT_EQ(Thrown([] { LoadProjectBytes(Bytes{}); }), u"<cannot open>");
  EXPECT_EQ(Thrown([] { LoadProjectBytes(WideRecord(u"OKV", 0x7FFFFFFF)); }), kWrongFormat);
}

// Every cut of a whole project, inside the container value, the show or the
// store, is refused; none reads on.
TEST(ProjectBytes, EveryTruncationIsRefused) {
  const Bytes whole = Container(kProjectMagic);
  ASSERT_EQ(Thrown([&] { LoadProjectBytes(whole); }), kRead);
  for (size_t keep = 1; keep < whole.size(); ++keep)
    EXPECT_EQ(Thrown([&] { LoadProjectBytes(Truncated(whole, keep)); }), kWrongFormat) << keep;
}

TEST(ProjectBytes, AnUnknownSlideClassIsRefused) {
  test::ByteFixture f;
  f.Wide(kProjectMagic).U32(1).Level(u"TQ_SlideShow_Light", 2).U32(1).Level(u"TQ_SlideContainerX", 6);
  f.Bytes(std::string(64, '\0'));
  EXPECT_EQ(Thrown([&] { LoadProjectBytes({f.Data(), f.Size()}); }), kWrongFormat);
}

// A load is asked whether to end before every object it reads and before the
// pictures of every link it makes (waiting for their decoding is most of a
// large load). Three slides, each its container, its renderer and its
// picture, and the link all their cameras share (to the module's default
// picture): ten questions. The first true answer ends the load there.
TEST(ProjectBytes, ALoadEndsAtTheFirstTimeItsInterruptionAnswersTrue) {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  for (int i = 0; i < 3; ++i) {
    const std::vector<uint32_t> argb(4 * 4, 0xFF000000u | uint32_t(i));
    show.slides.push_back(test::PictureSlide(document, {u"p" + FromUtf8(std::to_string(i)) + u".png", i + 1},
                                             test::EncodePicture(test::PictureFile::Png, 4, 4, argb, false)));
  }
  const std::string saved = SaveProject(show, document);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
  int asked = 0;
  LoadProjectBytes(bytes, [&] { return ++asked < 0; });
  EXPECT_EQ(asked, 10);
  for (int stop = 1; stop <= 10; ++stop) {
    asked = 0;
    EXPECT_THROW(LoadProjectBytes(bytes, [&] { return ++asked == stop; }), LoadInterrupted) << stop;
    EXPECT_EQ(asked, stop);
  }
}

}  // namespace
}  // namespace zor
