/*
 * Reads and writes one playlist entry, and swaps its carried bytes for a temporary file when the
 * stored path leads to no file.
 */
#include "player/show/audio_file.h"

#include <filesystem>

#include "core/io/archive.h"
#include "platform/audio/temp_folder.h"

namespace zor {

std::unique_ptr<TQ_AudioFile> TQ_AudioFile::Read(TQ_IOF_Archive& archive) {
  const uint32_t version = archive.ReadLevelHeader();
  auto entry = std::make_unique<TQ_AudioFile>();
  archive.Read(entry->name);
  archive.Stream().ReadNamedData(entry->file);
  // A version 1 entry holds no volume and keeps the default 100, a factor of 1.
  if (version >= 2) entry->volume.LoadNotifying(archive);
  return entry;
}

void TQ_AudioFile::ExtractToTemp(TempFolder& folder) {
  if (file.bytes.empty()) return;
  std::error_code error;
  // With the error code, a path that cannot be examined counts as absent instead of throwing.
  if (std::filesystem::is_regular_file(ToUtf8(file.path), error)) {
    file.bytes.clear();
    file.size = 0;
    return;
  }
  if (const auto copy = folder.WriteCopy(file.path, file.bytes)) {
    // Set only after a successful copy, because PlayPath takes a non-empty copy_ as the file to
    // play.
    copy_ = copy->string();
    file.SetPath(FromUtf8(copy_));
  }
}

std::string TQ_AudioFile::PlayPath() const { return copy_.empty() ? ToUtf8(file.path) : copy_; }

bool TQ_AudioFile::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(name);
  archive.Stream().WriteNamedData(file);
  volume.Save(archive);
  return true;
}

}  // namespace zor
