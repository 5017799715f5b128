/*
 * Plays a WAV taken from the document's files for its link, or from a module's resource, through a
 * SoundBuffer. CreateBuffer finds and reads the data, sets the length and makes the buffer;
 * Prepare calls it when there is none and then applies the levels. UpdatePlayback starts and stops
 * the buffer by the timeline.
 */
#include "player/sound/wav_sound.h"

#include "core/io/archive.h"
#include "platform/audio/wav_reader.h"
#include "player/audio/sound_levels.h"
#include "player/document/doc_res_manager.h"
#include "player/document/resource_cache.h"

namespace zor {
namespace {

// Bits of the timing flags a WAV sound sets: when read, and when prepared.
constexpr uint32_t kReadFlag = 0x1;
constexpr uint32_t kPreparedFlags = 0xE;
constexpr int32_t kEditorTag = 1;

}  // namespace

// The buffer is shared, not duplicated: a clone of a sound that already has one skips CreateBuffer
// and takes over the measured length with the base fields.
TQ_WAV_Constructor::TQ_WAV_Constructor(const TQ_WAV_Constructor& source)
    : TQ_Sound_Ctrl(source), link(source.link), buffer_(source.buffer_) {}

void TQ_WAV_Constructor::Load(TQ_IOF_Archive& archive, uint32_t) {
  timing.flags |= kReadFlag;
  editorTag = kEditorTag;
  ReadFileLink(archive, link);
  TQ_Sound_Ctrl::Load(archive, archive.ReadLevelHeader());
}

bool TQ_WAV_Constructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteFileLink(archive, link);
  return TQ_Sound_Ctrl::Save(archive);
}

bool TQ_WAV_Constructor::CreateBuffer() {
  TQ_DocResManager* document = CurrentDocument();
  if (!document) return false;
  EmbeddedFileList& entries = document->GetLinkFiles(link.Key());
  if (entries.empty() && link.GetExtension() == u".dll") {
    // The record goes into the document's own list, so a later lookup of the same key finds it
    // there.
    EmbeddedFile& record = entries.emplace_back();
    record.module = link.path;
    record.id = static_cast<uint32_t>(link.id);
    LoadFromModuleResource(record);
  }
  if (entries.empty()) return false;
  const std::optional<WavData> wav = ReadWav(entries.front().bytes);
  if (!wav) return false;
  SetLength(WavLengthHundredths(wav->samples.size(), wav->format.avg_bytes_per_sec));
  if (wav->format.avg_bytes_per_sec == 0) return false;
  std::shared_ptr<SoundBuffer> made = SoundBuffer::Create(*wav, *mixer);
  if (!made) return false;
  buffer_ = std::move(made);
  return true;
}

bool TQ_WAV_Constructor::Prepare() {
  if (!buffer_) CreateBuffer();
  if (buffer_) {
    buffer_->SetVolume(WavSoundLevel(volume.value));
    buffer_->SetPan(WavSoundPan(balance.value));
  }
  timing.flags |= kPreparedFlags;
  return buffer_ != nullptr;
}

void TQ_WAV_Constructor::Stop() {
  if (buffer_) buffer_->Stop();
}

void TQ_WAV_Constructor::UpdatePlayback(float) {
  if (!buffer_) return;
  const int32_t state = TimelineState();
  const SoundBuffer::Status status = buffer_->GetStatus();
  if (!status.playing) {
    // A continuous timing loops the buffer; any other plays it once, and starts it again from the
    // beginning if it ends while still visible.
    if (state == kStateVisible && buffer_->Rewind()) buffer_->Play(timing.value == ZOR_SmartTiming::kContinuous);
  } else if (state == kStateHidden && status.looping) {
    // Only a looping sound is cut off when its timeline hides; one playing once runs to its end.
    buffer_->Stop();
  }
}

std::unique_ptr<TQ_Sound_Ctrl> TQ_WAV_Constructor::Clone() const {
  return std::unique_ptr<TQ_Sound_Ctrl>(new TQ_WAV_Constructor(*this));
}

IconLink TQ_WAV_Constructor::GetIconLink(int32_t play) {
  // A nonzero play sounds the WAV once, making the buffer first if Prepare has not.
  if (play) {
    if (!buffer_) CreateBuffer();
    if (buffer_ && buffer_->Rewind()) buffer_->Play(false);
  }
  return TQ_Sound_Ctrl::GetIconLink(play);
}

}  // namespace zor
