#include "player/show/audio_file.h"

#include "core/io/archive.h"

namespace zor {

std::unique_ptr<TQ_AudioFile> TQ_AudioFile::Read(TQ_IOF_Archive& archive) {
  const uint32_t version = archive.ReadLevelHeader();
  auto entry = std::make_unique<TQ_AudioFile>();
  archive.Read(entry->name);
  archive.Stream().ReadNamedData(entry->file);
  if (version >= 2) entry->volume.LoadNotifying(archive);
  return entry;
}

bool TQ_AudioFile::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(u"TQ_AudioFile", kVersion);
  archive.Write(name);
  archive.Stream().WriteNamedData(file);
  volume.Save(archive);
  return true;
}

}  // namespace zor
