#include "player/app/refusal_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "core/io/stream_error.h"
#include "player/app/project_loader.h"

namespace zor {
namespace {

constexpr size_t kMaxReasonBytes = 240;

std::string SystemReason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The open failure carries no reason of its own: the path is looked at again,
// by the same bytes and the same calls as the load, which then fail alike.
std::string WhyNotOpened(const char* path) {
  if (!path) return "it is missing from the player";
  struct stat st {};
  if (::stat(path, &st) != 0) return SystemReason("cannot read it");
  if (S_ISDIR(st.st_mode)) return "it is a directory, not a project file";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemReason("cannot read it");
  ::close(fd);
  return "opening it failed, then succeeded on a second try";
}

std::string WhyThrown(const std::exception_ptr& thrown, const char* path) {
  try {
    std::rethrow_exception(thrown);
  } catch (uint32_t code) {
    if (code == kCannotOpenProject) return WhyNotOpened(path);
    return "error code " + std::to_string(code);
  } catch (const StreamFormatError& e) {
    constexpr std::string_view kPrefix = "Wrong file format: ";
    const std::string_view what = e.what();
    return std::string(what.starts_with(kPrefix) ? what.substr(kPrefix.size()) : what);
  } catch (const ProjectHeaderError& e) {
    if (!e.OlderProject()) return kNotAProject;
    return e.what();
  } catch (const std::bad_alloc&) {
    return "not enough memory to read it";
  } catch (const std::exception& e) {
    return e.what();  // TQ_Error: the loader's own message
  } catch (...) {
  }
  return "an unknown failure";
}

// At most kMaxReasonBytes, without cutting a UTF-8 sequence: a class name
// read from the file may be as long as the file.
std::string Shortened(std::string text) {
  if (text.size() <= kMaxReasonBytes) return text;
  size_t cut = kMaxReasonBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

}  // namespace

std::string Printable(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

std::string RefusalReason(const std::exception_ptr& thrown, const char* path) {
  const std::string what = path ? Printable(path) : std::string("the built-in project");
  return what + ": " + Shortened(Printable(WhyThrown(thrown, path)));
}

}  // namespace zor
