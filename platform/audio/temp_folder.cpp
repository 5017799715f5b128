/*
 * Makes uniquely named files from bytes in memory or from another file. WriteCopy and CopyFile
 * both go through MakeCopy, which makes the folder on first use, hands a new file's descriptor to
 * the given writer, and keeps the file only if writing and closing both succeed. errno carries the
 * reason for a failure from the writer to last_error_. copies_ holds the names made here, and
 * Remove deletes nothing else.
 */
#include "platform/audio/temp_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/zor_string.h"

namespace zor {
namespace {

constexpr size_t kMaxNameUnits = 64;

// False with errno set when not every byte could be written.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // nothing written, and no error said why: no room
    if (n <= 0) return false;
    // write may take only part of the data, so the loop goes on with the rest.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

TempFolder& TempFolder::ForRun() {
  static TempFolder folder([] {
    std::error_code ec;  // $TMPDIR naming no folder falls back to /tmp
    const auto dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : dir;
  }());
  return folder;
}

TempFolder::TempFolder(std::filesystem::path parent) : parent_(std::move(parent)) {}

TempFolder::~TempFolder() {
  // An empty folder_ means no folder was made, so there is nothing to remove.
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);  // removes links themselves, never what they point at
}

std::string TempFolder::SafeName(std::u16string_view stored_path) {
  // Either separator counts: "a\b/song.mp3" gives "song.mp3".
  const size_t slash = stored_path.find_last_of(u"\\/");
  std::u16string_view part = slash == std::u16string_view::npos ? stored_path
                                                                : stored_path.substr(slash + 1);
  std::u16string name;
  for (char16_t c : part) {
    if (c >= 0x20 && c != 0x7F) name.push_back(c);
  }
  if (name.size() > kMaxNameUnits) {
    // Cut from the front, so the extension at the end survives.
    name.erase(0, name.size() - kMaxNameUnits);
    // The cut may have split a surrogate pair; its orphaned second half goes too, leaving 63
    // units.
    if (IsLowSurrogate(name.front())) name.erase(0, 1);
  }
  if (name.empty() || name == u"." || name == u"..") return "sound";
  return ToUtf8(name);
}

bool TempFolder::EnsureFolder() {
  if (!folder_.empty()) return true;
  std::string pattern = (parent_ / "tolvessa-XXXXXX").string();
  // mkdtemp writes the final name into pattern. folder_ is set only on success, so the next copy
  // tries again after a failure.
  if (!::mkdtemp(pattern.data())) {
    last_error_ = errno;
    return false;
  }
  folder_ = pattern;
  return true;
}

template <typename WriteFn>
std::optional<std::filesystem::path> TempFolder::MakeCopy(std::u16string_view stored_path,
                                                          WriteFn write) {
  if (!EnsureFolder()) return std::nullopt;
  char prefix[16];
  // The number goes up even when the copy fails, so names are not reused. Four digits is a
  // minimum: 10000 takes five, and the buffer holds the largest 32-bit value.
  std::snprintf(prefix, sizeof prefix, "%04u-", static_cast<unsigned>(++counter_));
  const std::string name = prefix + SafeName(stored_path);
  const std::filesystem::path target = folder_ / name;
  // O_EXCL makes the open fail if the name already exists, even as a link.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    last_error_ = errno;
    return std::nullopt;
  }
  // Cleared so that a writer failing without a system error leaves 0 here, which keeps last_error_
  // as it was.
  errno = 0;
  const bool written = write(fd);
  // Saved now because close may overwrite errno.
  const int write_error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    if (const int error = written ? errno : write_error) last_error_ = error;
    ::unlink(target.c_str());
    return std::nullopt;
  }
  copies_.insert(name);
  return target;
}

std::optional<std::filesystem::path> TempFolder::WriteCopy(std::u16string_view stored_path,
                                                           std::span<const uint8_t> bytes) {
  return MakeCopy(stored_path, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

std::optional<std::filesystem::path> TempFolder::CopyFile(std::u16string_view stored_path,
                                                          const std::filesystem::path& source) {
  std::error_code ec;
  // The source is checked and opened first, so an unreadable one creates neither folder nor file.
  if (!std::filesystem::is_regular_file(source, ec)) return std::nullopt;
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return std::nullopt;
  auto copy = MakeCopy(stored_path, [&](int fd) {
    std::vector<uint8_t> chunk(64 * 1024);
    for (;;) {
      const ssize_t n = ::read(in, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        errno = 0;  // the source's failure, not the folder's
        return false;
      }
      if (n == 0) return true;
      if (!WriteAll(fd, chunk.data(), static_cast<size_t>(n))) return false;
    }
  });
  ::close(in);
  return copy;
}

bool TempFolder::Remove(const std::filesystem::path& copy) {
  if (folder_.empty() || copy.parent_path() != folder_) return false;
  const auto it = copies_.find(copy.filename().string());
  if (it == copies_.end()) return false;
  // The name is forgotten before the unlink, so a second Remove of the same copy returns false
  // even if the first could not delete it.
  copies_.erase(it);
  return ::unlink(copy.c_str()) == 0;
}

}  // namespace zor
