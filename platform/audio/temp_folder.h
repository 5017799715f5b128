#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace zor {

// Copies of sound files made while the show runs, kept in a folder private to
// the run (created on first use, mode 0700, under the system's temporary
// directory) and removed with everything in it when the folder object goes,
// for the run's folder at exit. Copies are named after the file-name part of
// the stored path, made safe and unique: "0001-song.mp3". Nothing is ever
// written outside the folder, and no existing file is opened for writing.
class TempFolder {
 public:
  // The run's folder, removed at exit.
  static TempFolder& ForRun();

  explicit TempFolder(std::filesystem::path parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // A new file holding `bytes`; nullopt (and nothing left behind) on failure.
  std::optional<std::filesystem::path> WriteCopy(std::u16string_view stored_path,
                                                 std::span<const uint8_t> bytes);
  // A new file holding the content of the regular file `source`.
  std::optional<std::filesystem::path> CopyFile(std::u16string_view stored_path,
                                                const std::filesystem::path& source);
  // Deletes a copy this folder made; any other path is left alone.
  bool Remove(const std::filesystem::path& copy);

  // The folder, empty until the first copy is made.
  const std::filesystem::path& path() const { return folder_; }
  // Where the folder is made.
  const std::filesystem::path& parent() const { return parent_; }
  // The system's error number for the last copy that this folder could not
  // hold (the folder not made, a file not created, written or closed); 0
  // while every copy was made. A source that cannot be read sets nothing.
  int LastError() const { return last_error_; }

  // The file-name part of a stored path (after its last '\' or '/'), without
  // control characters, at most 64 UTF-16 units from its end, in UTF-8;
  // "sound" when that leaves nothing, "." or "..".
  static std::string SafeName(std::u16string_view stored_path);

 private:
  template <typename WriteFn>
  std::optional<std::filesystem::path> MakeCopy(std::u16string_view stored_path, WriteFn write);
  bool EnsureFolder();

  std::filesystem::path parent_;
  std::filesystem::path folder_;
  std::set<std::string> copies_;
  uint32_t counter_ = 0;
  int last_error_ = 0;
};

}  // namespace zor
