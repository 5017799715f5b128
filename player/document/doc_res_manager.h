#pragma once
#include <cstdint>
#include <string_view>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "core/io/embedded_file.h"
#include "core/io/stored_item.h"
#include "core/thread_slot.h"
#include "platform/effects/effect.h"
#include "player/device/frame_texture_set.h"
#include "player/device/render_targets.h"
#include "player/document/file_link.h"
#include "player/document/guid_key.h"
#include "player/document/image_frame.h"
#include "player/document/losable.h"
#include "player/document/resource_cache.h"
#include "player/document/view_settings.h"

namespace zor {

class TQ_IOF_Archive;
class CarriedPictures;

// The media a project carries (pictures, frames, meshes, sounds) filed under the
// keys of the links that name them, and the textures made from them.
class ZOR_DocResManager {
 public:
  virtual ~ZOR_DocResManager() = default;
  // Fills a link's frames from outside the project.
  virtual bool LoadImageData(const LinkKey& link, ImageFrameList& frames) { return false; }
};

// The document of one loaded project. The project stream carries it last; while
// it lives its cache is the process-wide current cache.
class TQ_DocResManager : public TQ_IOF_Item, public ZOR_DocResManager {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_DocResManager";
  static constexpr uint32_t kVersion = 4;

  TQ_DocResManager();
  ~TQ_DocResManager() override;

  // This document in slot C, with its cache, losable registry and view settings.
  void MakeCurrent();
  // Loss reaches the losable objects, the effects, then the canvases (which
  // keep their size); reset reaches them in the same order and makes every
  // canvas again from its GUID texture.
  void OnLostDevice();
  void OnResetDevice();

  // ---- stored form ----
  // Parts A to D by version (1 stops after A, 2 after B, 3 after C). Counts and
  // sizes that run past the stream's end refuse the stream.
  bool ReadStore(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  // Writes the staged tables and empties them.
  void WriteStore(TQ_IOF_Archive& archive) const;
  // Stages the data of an image link for writing; called before the link is written.
  bool StoreLinkData(const LinkKey& link);
  // The same for other links.
  void StorePlainLinkData(const LinkKey& link);
  // Stages a picture to be written under a GUID.
  void StoreGuidPicture(const GuidKey& key, const EmbeddedFile& named);

  // ---- tables (entries created empty on first access) ----
  EmbeddedFileList& GetLinkFiles(const LinkKey& link) { return link_files_[link]; }
  ImageFrameList& GetFrameList(const LinkKey& link) { return frame_lists_[link]; }
  TextureRef& GetGuidTextureSlot(const GuidKey& key) { return guid_textures_[key]; }
  LoadedMesh& GetLinkMesh(const LinkKey& link) { return link_meshes_[link]; }
  ResourceCache& Cache() { return *cache_; }
  LosableObjRegistry& LosableRegistry() { return losables_; }
  DocViewSettings& ViewSettings() { return view_settings_; }

  // ---- lookups ----
  TextureList& GetTextures(const LinkKey& link);
  bool LoadTextureFromStore(TextureList& list, const LinkKey& link);
  TextureList& GetModuleImageTextures(const LinkKey& link);
  TextureRef& GetTextureByGuid(const GuidKey& key);
  // The key's canvas, made at 512 x 512 from its GUID texture on first use.
  RenderTargetPair& GetCanvasByGuid(const GuidKey& key);
  // The effect behind an effect link, one instance per link key, made for the
  // first caller; null while there is none (asked again next time). Compiled
  // effects cannot run here, so ours stand in: a "common_res.dll" link whose
  // id (low 16 bits) we implement gets that effect; a link that resolves to
  // bytes (another "common_res.dll" id, data the project carries for the link,
  // a file) gets the effect of `family`, the one the owning class expects; an
  // empty path, a link with nothing behind it (another module, a file that is
  // not there), or a family we have not built gets none.
  std::shared_ptr<Effect> GetEffect(const LinkKey& link, std::string_view family);
  // While set, every effect GetEffect hands out is also added to `taken`
  // (once): a slide learns as it is prepared which effects its objects draw
  // with, to have their programs made before its first frame. Null stops.
  void NoteEffectsTaken(std::vector<std::shared_ptr<Effect>>* taken) { effects_taken_ = taken; }
  std::unique_ptr<TQ_ImageFileLink> ResolveImageLink(const EmbeddedFile& record);
  std::unique_ptr<TQ_ImageFileLink> ResolveImageLinkFrames(const EmbeddedFileList& records,
                                                           const std::vector<float>& delays);

  // ---- frames ----
  bool LoadImageData(const LinkKey& link, ImageFrameList& frames) override;
  FrameTextureSet& GetImageTextures(const LinkKey& link, uint32_t filter);
  static bool CreateFrameTextures(FrameTextureSet& set, const ImageFrameList& frames, bool gif,
                                  uint32_t filter);

 private:
  // GetEffect's slot for `link`, its effect made when there is none yet.
  std::shared_ptr<Effect>& MakeEffect(const LinkKey& link, std::string_view family);
  // Hands the pictures of the records it keeps to `carried` as they are read.
  void ReadLinkFiles(TQ_IOF_Archive& archive, std::map<LinkKey, EmbeddedFileList>& into,
                     CarriedPictures* carried = nullptr);
  void ReadDelays(TQ_IOF_Archive& archive);
  void ReadGuidPictures(TQ_IOF_Archive& archive, CarriedPictures& carried);
  void ReadFrameLists(TQ_IOF_Archive& archive, std::map<LinkKey, ImageFrameList>& into);
  // Both ask `archive` whether the load is to end (CheckInterruption) before
  // each link's pictures: waiting for their decoding is most of a long load.
  void BuildStagedTextures(const TQ_IOF_Archive& archive, CarriedPictures& carried);
  void BuildGuidPictures(const TQ_IOF_Archive& archive, CarriedPictures& carried);
  void EmptyStaging() const;
  // Files a copy of the record (id and module kept) under the link unless it has records.
  void KeepFirstRecord(const LinkKey& link, const EmbeddedFile& record);

  LosableObjRegistry losables_;
  std::map<LinkKey, ImageFrameList> frame_lists_;
  std::map<LinkKey, FrameTextureSet> frame_sets_;
  std::unique_ptr<ResourceCache> cache_;

  std::map<LinkKey, EmbeddedFileList> link_files_;
  std::map<LinkKey, TextureList> texture_lists_;
  std::map<LinkKey, LoadedMesh> link_meshes_;
  std::map<GuidKey, TextureRef> guid_textures_;
  std::map<LinkKey, std::shared_ptr<Effect>> effects_;
  std::vector<std::shared_ptr<Effect>>* effects_taken_ = nullptr;
  std::map<GuidKey, RenderTargetPair> canvases_;
  DocViewSettings view_settings_;
  // Keys whose pictures the module carries but that made no texture, one set
  // per lookup: GetTextures reads a key as one picture, GetModuleImageTextures
  // as a list, so a key that fails as one may still be read as the other.
  std::set<LinkKey> undecoded_pictures_;
  std::set<LinkKey> undecoded_lists_;

  // Tables that live only while the store is read or written.
  mutable std::map<LinkKey, ImageFrameList> frame_staging_;
  mutable std::map<LinkKey, EmbeddedFileList> texture_link_staging_;
  mutable std::map<LinkKey, std::vector<float>> delay_staging_;
  mutable std::map<LinkKey, EmbeddedFileList> plain_link_staging_;
  mutable std::map<GuidKey, EmbeddedFile> guid_pictures_;
};

// The document from which file links resolve (installed by MakeCurrent), or null.
inline TQ_DocResManager* CurrentDocument() { return ThreadSlot<TQ_DocResManager>::Get(); }
inline void SetCurrentDocument(TQ_DocResManager* document) { ThreadSlot<TQ_DocResManager>::Set(document); }

// Reads the store's header (class name not compared, version) and the store.
std::unique_ptr<TQ_DocResManager> ReadDocManager(TQ_IOF_Archive& archive);

// A copy of a record with its id and module (plain copies leave those out).
void AppendRecordCopy(EmbeddedFileList& to, const EmbeddedFile& record);

}  // namespace zor
