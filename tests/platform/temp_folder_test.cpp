/*
 * Checks how copies of sounds are kept in a private temporary folder. SafeName reduces a stored
 * name to a plain file name, WriteCopy and CopyFile place the data in the folder under a numbered
 * name, and Remove deletes only copies the folder handed out. The folder appears with the first
 * copy and goes with the TempFolder object, or at process exit for ForRun.
 */
#include "platform/audio/temp_folder.h"

#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace zor {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempFolderTest : public ::testing::Test {
 protected:
  // Declared before parent because members are initialised in declaration order and parent takes
  // its path from this one.
  test::ScratchDir scratch{"temp_folder_test"};
  fs::path parent = scratch.path();
};

TEST(TempFolderName, StoredNamesCannotEscapeOrVanish) {
  // A name keeps what follows the last slash or backslash, loses control characters, and falls
  // back to "sound" when nothing, "." or ".." is left.
  const struct {
    std::u16string stored;
    std::string safe;
  } cases[] = {
      {u"C:\\Music\\song.mp3", "song.mp3"},
      {u"song.mp3", "song.mp3"},
      {u"/etc/passwd", "passwd"},
      {u"..\\..\\..\\etc\\cron.d\\job", "job"},
      {u"../../x", "x"},
      {u"..", "sound"},
      {u".", "sound"},
      {u"dir\\..", "sound"},
      {u"C:\\Music\\", "sound"},
      {u"", "sound"},
      {u"a\u0001b\u007Fc\nd.wav", "abcd.wav"},
      {std::u16string(u"x\0y", 3), "xy"},
      {u"Lied f\u00FCr dich.mp3", "Lied f\xC3\xBCr dich.mp3"},
      {std::u16string(100, u'a') + u".mp3", std::string(60, 'a') + ".mp3"},
  };
  // The long name has 104 UTF-16 units and keeps its last 64: 60 letters and the extension.
  for (const auto& c : cases) EXPECT_EQ(TempFolder::SafeName(c.stored), c.safe);
  // A cut never leaves half a surrogate pair.
  const std::u16string notes = u"\U0001F3B5\U0001F3B5";
  // Four units of notes plus 62 letters make 66; dropping two removes exactly the first pair.
  EXPECT_EQ(TempFolder::SafeName(notes + std::u16string(62, u'a')), "\xF0\x9F\x8E\xB5" + std::string(62, 'a'));
  // Here 67 units need three dropped, which would split the second pair, so its other half goes
  // too and 63 remain.
  EXPECT_EQ(TempFolder::SafeName(notes + std::u16string(63, u'a')), std::string(63, 'a'));
}

TEST_F(TempFolderTest, CopiesStayInsideAPrivateFolderWithUniqueNames) {
  fs::path folder;
  {
    TempFolder temp(parent);
    EXPECT_TRUE(temp.path().empty());
    const std::vector<uint8_t> a = {1, 2, 3}, b = {4, 5};
    const auto first = temp.WriteCopy(u"C:\\x\\song.mp3", a);
    const auto second = temp.WriteCopy(u"D:\\y\\song.mp3", b);
    const auto hostile = temp.WriteCopy(u"..\\..\\../evil", a);
    ASSERT_TRUE(first && second && hostile);
    folder = temp.path();
    EXPECT_EQ(folder.parent_path(), parent);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    for (const auto& copy : {*first, *second, *hostile}) EXPECT_EQ(copy.parent_path(), folder);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(ReadAll(*first), a);
    EXPECT_EQ(ReadAll(*second), b);
    EXPECT_EQ(first->filename(), "0001-song.mp3");
    // Only the folder was created in the parent.
    EXPECT_EQ(std::distance(fs::directory_iterator(parent), fs::directory_iterator()), 1);
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(TempFolderTest, CopiesFilesAndRemovesOnlyItsOwnCopies) {
  const fs::path source = parent / "source.wav";
  std::ofstream(source, std::ios::binary) << "RIFFdata";
  TempFolder temp(parent);
  const auto copy = temp.CopyFile(u"C:\\any\\name.wav", source);
  ASSERT_TRUE(copy);
  EXPECT_EQ(ReadAll(*copy), ReadAll(source));
  EXPECT_FALSE(temp.CopyFile(u"dir.wav", parent));
  EXPECT_FALSE(temp.CopyFile(u"missing.wav", parent / "missing.wav"));

  EXPECT_FALSE(temp.Remove(source));
  // A plausible name inside the folder is still refused, since no copy was handed out under it.
  EXPECT_FALSE(temp.Remove(temp.path() / "0099-name.wav"));
  EXPECT_TRUE(fs::exists(source));
  EXPECT_TRUE(temp.Remove(*copy));
  EXPECT_FALSE(fs::exists(*copy));
  EXPECT_FALSE(temp.Remove(*copy));
}

TEST_F(TempFolderTest, APlantedLinkIsNeverWrittenThroughNorFollowedOnRemoval) {
  const fs::path outside = parent / "outside";
  std::ofstream(outside) << "keep";
  auto temp = std::make_unique<TempFolder>(parent);
  ASSERT_TRUE(temp->WriteCopy(u"first", std::vector<uint8_t>{1}));
  // Copies are numbered from 0001, so this link occupies the very name the next WriteCopy will
  // pick. Creation has to fail on an existing entry rather than open through the link.
  fs::create_symlink(outside, temp->path() / "0002-second");
  EXPECT_FALSE(temp->WriteCopy(u"second", std::vector<uint8_t>{2}));
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  const fs::path folder = temp->path();
  temp.reset();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(outside));
}

// The player names the system's reason when the music cannot be copied: the
// folder keeps the last one. A source that cannot be read is not the
// folder's failure and changes nothing.
TEST_F(TempFolderTest, KeepsTheSystemsReasonForTheLastCopyItCouldNotHold) {
  const fs::path file = parent / "a-file";
  std::ofstream(file) << "x";
  struct Case {
    const char* what;
    fs::path parent;
    int error;
  };
  const Case cases[] = {
      {"a parent that is missing", parent / "missing", ENOENT},
      {"a parent that is a file", file, ENOTDIR},
      {"a parent one can write in", parent, 0},
  };
  for (const Case& c : cases) {
    TempFolder temp(c.parent);
    EXPECT_EQ(temp.WriteCopy(u"song.mp3", std::vector<uint8_t>{1}).has_value(), c.error == 0) << c.what;
    EXPECT_EQ(temp.LastError(), c.error) << c.what;
  }
  TempFolder temp(parent);
  ASSERT_TRUE(temp.WriteCopy(u"first", std::vector<uint8_t>{1}));
  fs::create_symlink(file, temp.path() / "0002-second");
  EXPECT_FALSE(temp.WriteCopy(u"second", std::vector<uint8_t>{2}));
  EXPECT_EQ(temp.LastError(), EEXIST);
  EXPECT_FALSE(temp.CopyFile(u"missing.wav", parent / "missing.wav"));
  // A regular file whose first read fails (EIO): no address 0 is mapped.
  EXPECT_FALSE(temp.CopyFile(u"memory.wav", "/proc/self/mem"));
  EXPECT_EQ(temp.LastError(), EEXIST);
}

TEST_F(TempFolderTest, TheRunsFolderIsRemovedAtExit) {
  // Set before the fork so that the child inherits it and ForRun makes its folder under the test's
  // parent.
  setenv("TMPDIR", parent.c_str(), 1);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const auto copy = TempFolder::ForRun().WriteCopy(u"C:\\song.mp3", std::vector<uint8_t>{1});
    const std::string text = copy ? copy->string() : "";
    (void)!::write(fds[1], text.data(), text.size());
    // std::exit runs static destructors and exit handlers, which is where the folder's removal
    // must happen; _exit would skip them.
    std::exit(copy ? 0 : 1);
  }
  ::close(fds[1]);
  char buffer[4096];
  // The parent has closed its write end, so a child that wrote nothing gives end of file here
  // instead of a hang.
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  unsetenv("TMPDIR");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A read that returns 0 or -1 gives an empty path rather than a huge unsigned length.
  const fs::path copy(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0));
  EXPECT_EQ(copy.parent_path().parent_path(), parent);
  EXPECT_FALSE(fs::exists(copy.parent_path()));
}

}  // namespace
}  // namespace zor
