/*
 * Turns paths, embedded records and stream data into link keys, and keeps each image link's undo
 * history. Readers rebuild links from bare keys. Writers first have the current document, if there
 * is one, stage the data behind a key, then write the key itself. Image links go to one staging
 * call and other links with a path to another.
 */
#include "player/document/file_link.h"

#include <sys/stat.h>

#include "core/io/archive.h"
#include "core/io/path_text.h"
#include "player/document/doc_res_manager.h"

namespace zor {

namespace {
// Shared by the whole process, so records without an id get different keys even when their paths
// are equal.
uint32_t g_running_number = 0;
}

TQ_FileLink3 TQ_FileLink3::ConstructFromPath(const zor_string& path) {
  TQ_FileLink3 link;
  link.path = path;
  struct stat status {};
  // Since the time is part of the key, a file saved again gets a new key and no longer matches
  // entries filed under the old one. An empty path keeps id 0.
  if (!path.empty() && ::stat(ToUtf8(path).c_str(), &status) == 0) link.id = int64_t(status.st_mtime);
  return link;
}

LinkKey TQ_FileLink3::KeyFromEntry(const EmbeddedFile& record) {
  if (record.id != 0) return {record.module, int64_t(record.id)};
  return {record.path, int64_t(int32_t(g_running_number++))};
}

zor_string TQ_FileLink3::GetExtension() const { return LowerCaseExtension(path); }

// An empty path or one without a dot also counts as a disk file.
bool TQ_FileLink3::IsDiskFile() const { return GetExtension() != u".dll"; }

zor_string TQ_FileLink3::GetFileName() const { return FileNameOfPath(path); }

bool FileLinkDiffers(const TQ_FileLink3& a, const TQ_FileLink3& b) { return a.Key() != b.Key(); }

std::unique_ptr<TQ_ImageFileLink> TQ_ImageFileLink::ConstructModuleLink(int32_t id, const zor_string& module) {
  return std::make_unique<TQ_ImageFileLink>(LinkKey{module, int64_t(id)});
}

void TQ_ImageFileLink::UndoImage::OnChange(MediaControl* sender) {
  if (!owner_ || owner_->Key() == saved_) return;
  // Recording comes before saved_ is updated, because PushState stores saved_ as the earlier key.
  if (sender && !sender->SuppressesUndo())
    if (UndoRecorder* recorder = UndoRecorder::Installed()) recorder->Record(*this, sender);
  saved_ = owner_->Key();
}

void TQ_ImageFileLink::UndoImage::PushState() {
  // Entries before the cursor are undone keys; a new change drops them, so they can no longer be
  // redone.
  history_.erase(history_.begin(), cursor_);
  history_.push_front(saved_);
  if (history_.size() > kMaxHistory) history_.pop_back();
  cursor_ = history_.begin();
}

void TQ_ImageFileLink::UndoImage::Undo() {
  if (!history_.empty() && cursor_ != history_.end()) {
    // The swap leaves the undone key in the list for Redo. With saved B and history [A], Undo
    // gives saved A and history [B] with the cursor at the end; Redo steps back and swaps them
    // again.
    std::swap(saved_, *cursor_);
    ++cursor_;
  }
  RestoreOwner();
}

void TQ_ImageFileLink::UndoImage::Redo() {
  if (!history_.empty() && cursor_ != history_.begin()) {
    --cursor_;
    std::swap(saved_, *cursor_);
  }
  RestoreOwner();
}

void TQ_ImageFileLink::UndoImage::RestoreOwner() {
  if (!owner_) return;
  // The key is set before listeners are told, so OnChange finds it equal to saved_ and records
  // nothing.
  owner_->SetKey(saved_);
  owner_->NotifyListeners(this);
}

void ReadFileLink(TQ_IOF_Archive& archive, TQ_FileLink3& link) {
  LinkKey key = link.Key();
  // Reading into a local key leaves the link unchanged if the read throws. SetKey notifies no
  // listener.
  key.Read(archive);
  link.SetKey(key);
}

void WriteFileLink(TQ_IOF_Archive& archive, const TQ_FileLink3& link) {
  if (!link.path.empty())
    if (TQ_DocResManager* document = CurrentDocument()) document->StorePlainLinkData(link.Key());
  link.Key().Write(archive);
}

void ReadImageLinks(TQ_IOF_Archive& archive, ImageLinkVector& links) {
  links.clear();
  const uint32_t count = archive.ReadCount(kMinLinkKeyBytes);
  for (uint32_t i = 0; i < count; ++i) {
    LinkKey key;
    key.Read(archive);
    links.push_back(std::make_unique<TQ_ImageFileLink>(std::move(key)));
  }
}

void ReadEmbeddedFiles(TQ_IOF_Archive& archive, EmbeddedFileList& files) {
  // id, then the module, size and path: three of them at least a 4-byte header
  constexpr uint32_t kMinRecordBytes = 16;
  const uint32_t count = archive.ReadCount(kMinRecordBytes);
  for (uint32_t i = 0; i < count; ++i) archive.Stream().ReadIdNamedData(files.emplace_back());
}

void WriteImageLink(TQ_IOF_Archive& archive, const TQ_FileLink3& link) {
  if (TQ_DocResManager* document = CurrentDocument()) document->StoreLinkData(link.Key());
  link.Key().Write(archive);
}

void WriteImageLinkVector(TQ_IOF_Archive& archive, const ImageLinkVector& links) {
  archive.Write(uint32_t(links.size()));
  for (const auto& link : links) WriteImageLink(archive, *link);
}

}  // namespace zor
