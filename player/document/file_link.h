#pragma once
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "core/io/embedded_file.h"
#include "core/params/media_param.h"
#include "core/params/undo_ctrl.h"
#include "player/document/link_key.h"

namespace zor {

class TQ_IOF_Archive;

// A parameter whose value is a link key: a picture, effect, mesh or sound file,
// a module resource or data carried in the project.
class TQ_FileLink3 : public MediaParam {
 public:
  zor_string path;
  int64_t id = 0;

  TQ_FileLink3() = default;
  explicit TQ_FileLink3(LinkKey key) : path(std::move(key.path)), id(key.id) {}
  // Key only; the copy has no listeners.
  TQ_FileLink3(const TQ_FileLink3& other) : MediaParam(), path(other.path), id(other.id) {}

  // id = the file's modification time in seconds since 1970, 0 when it cannot be examined.
  static TQ_FileLink3 ConstructFromPath(const zor_string& path);
  // A record with an id names a module resource; one without gets the next running number.
  static LinkKey KeyFromEntry(const EmbeddedFile& record);

  LinkKey Key() const { return {path, id}; }
  void SetKey(const LinkKey& key) {
    path = key.path;
    id = key.id;
  }
  // From the last '.' of the whole path to its end, A-Z lowered; empty without a '.'.
  zor_string GetExtension() const;
  // True unless the extension is ".dll".
  bool IsDiskFile() const;
  // The text after the last backslash; empty without one.
  zor_string GetFileName() const;
};

bool FileLinkDiffers(const TQ_FileLink3& a, const TQ_FileLink3& b);

// A picture link with its history of earlier keys.
class TQ_ImageFileLink : public TQ_FileLink3 {
 public:
  // Keeps the owner's last key and, when an undo recorder asks, at most kMaxHistory
  // earlier ones, newest first.
  class UndoImage : public UndoCtrl {
   public:
    static constexpr uint32_t kMaxHistory = 20;
    explicit UndoImage(TQ_ImageFileLink* owner) : owner_(owner), saved_(owner->Key()) {}

    void Detach() override { owner_ = nullptr; }
    void OnChange(MediaControl* sender) override;
    void Undo() override;
    void Redo() override;
    void PushState() override;

    const std::list<LinkKey>& History() const { return history_; }
    const LinkKey& Saved() const { return saved_; }

   private:
    void RestoreOwner();

    TQ_ImageFileLink* owner_;
    LinkKey saved_;
    std::list<LinkKey> history_;
    std::list<LinkKey>::iterator cursor_ = history_.begin();
  };

  TQ_ImageFileLink() { Attach(); }
  explicit TQ_ImageFileLink(LinkKey key) : TQ_FileLink3(std::move(key)) { Attach(); }
  TQ_ImageFileLink(const TQ_ImageFileLink& other) : TQ_FileLink3(other) { Attach(); }
  ~TQ_ImageFileLink() override { RemoveListener(&undo_); }

  // An image link to resource `id` (sign-extended) of `module`.
  static std::unique_ptr<TQ_ImageFileLink> ConstructModuleLink(int32_t id, const zor_string& module);

  UndoImage& Undo() { return undo_; }

 private:
  void Attach() { AddListener(&undo_); }
  UndoImage undo_{this};
};

class TQ_HLSLEffectFile : public TQ_FileLink3 {
 public:
  using TQ_FileLink3::TQ_FileLink3;
};

class TQ_MeshFile : public TQ_FileLink3 {
 public:
  using TQ_FileLink3::TQ_FileLink3;
};

using ImageLinkVector = std::vector<std::unique_ptr<TQ_ImageFileLink>>;
// A deque: EmbeddedFile copies leave out id and module, so records must never be
// relocated by a growing container.
using EmbeddedFileList = std::deque<EmbeddedFile>;

// Stream forms of links: a wide-string path and an 8-byte id.
void ReadFileLink(TQ_IOF_Archive& archive, TQ_FileLink3& link);
// Copies the current document's data for a link with a path into the document's
// table of plain links to write, then writes the key.
void WriteFileLink(TQ_IOF_Archive& archive, const TQ_FileLink3& link);
// Empties `links`, then a u32 count of keys, each a new image link.
void ReadImageLinks(TQ_IOF_Archive& archive, ImageLinkVector& links);
// A u32 count, then that many id named-data records (id, module, size, bytes,
// path), appended to `files`; pictures of the oldest stored forms, before links.
void ReadEmbeddedFiles(TQ_IOF_Archive& archive, EmbeddedFileList& files);
// Stages the current document's data for an image link, then writes the key.
void WriteImageLink(TQ_IOF_Archive& archive, const TQ_FileLink3& link);
// u32 count, then each link as WriteImageLink writes it.
void WriteImageLinkVector(TQ_IOF_Archive& archive, const ImageLinkVector& links);

}  // namespace zor
