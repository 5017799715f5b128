// The one line that tells why a project was refused, for what each kind of
// failure throws.
#include "player/app/refusal_reason.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "core/io/stream_error.h"
#include "player/app/project_loader.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

// Packs a value as a caught exception without throwing it through the test. The copy has the
// static type Thrown, so pass the exact type: a derived error passed as its base would lose its
// own part.
template <class Thrown>
std::string ReasonFor(const Thrown& thrown, const char* path) {
  return RefusalReason(std::make_exception_ptr(thrown), path);
}

// A reason is the path, or "the built-in project" for a null path, then a colon and the cause. The
// same open failure gives different causes for a folder, a missing path and a null path, so the
// path decides there.
TEST(RefusalReason, EachFailureSaysWhatWasWrongOnOneLine) {
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("refusal-" + std::to_string(getpid()));
  fs::create_directories(dir / "folder");
  const std::string file = (dir / "show.prj").string();
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // used.
  std::ofstream(file) << "x";
  const std::string folder = (dir / "folder").string();
  const std::string longName(300, 'N');
  // The cause is cut at 240 bytes, not counting the path or the dots added after it. The text
  // before the name takes 20, which leaves 220 letters, and the closing quote is lost.
  const std::string cutName = std::string(240 - std::string("unknown class name \"").size(), 'N');
  struct Case {
    const char* what;
    std::string got;
    std::string expected;
  };
  // In the last case 239 letters and a two-byte character make 241 bytes. A cut at 240 would leave
  // half the character, so it moves back to 239.
  const Case cases[] = {
      {"the open failure for a folder", ReasonFor(kCannotOpenProject, folder.c_str()),
       folder + ": it is a directory, not a project file"},
      {"the open failure for a path gone since", ReasonFor(kCannotOpenProject, (dir / "gone").c_str()),
       (dir / "gone").string() + ": cannot read it: No such file or directory"},
      {"the built-in project missing", ReasonFor(kCannotOpenProject, nullptr),
       "the built-in project: it is missing from the player"},
      {"another code", ReasonFor(uint32_t{7}, file.c_str()), file + ": error code 7"},
      {"a cut stream", ReasonFor(StreamFormatError("the stream ends at byte 9"), file.c_str()),
       file + ": the stream ends at byte 9"},
      {"the loader's message, its line break a space",
       ReasonFor(TQ_Error(u"Cannot open file: Outdated file format.\nPlease resave"), nullptr),
       "the built-in project: Cannot open file: Outdated file format. Please resave"},
      {"an older project's header", ReasonFor(ProjectHeaderError(u"Outdated.\nResave.", true), file.c_str()),
       file + ": Outdated. Resave."},
      {"another kind of file's start", ReasonFor(ProjectHeaderError(u"Outdated.\nResave.", false), file.c_str()),
       file + ": " + kNotAProject},
      {"memory", ReasonFor(std::bad_alloc(), file.c_str()), file + ": not enough memory to read it"},
      {"anything else", ReasonFor(3.5, file.c_str()), file + ": an unknown failure"},
      {"control characters from the file",
       ReasonFor(StreamFormatError("unknown class name \"a\tb\x1b\""), file.c_str()),
       file + ": unknown class name \"a?b?\""},
      {"a long class name, cut", ReasonFor(StreamFormatError("unknown class name \"" + longName + "\""), file.c_str()),
       file + ": unknown class name \"" + cutName + "..."},
      {"a cut that would split a character",
       ReasonFor(StreamFormatError(std::string(239, 'a') + "\xC3\xA9"), file.c_str()),
       file + ": " + std::string(239, 'a') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zor
