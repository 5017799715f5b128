#include "player/document/doc_res_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "core/io/archive.h"
#include "core/io/path_text.h"
#include "core/io/payload_place.h"
#include "core/io/resource_buffer.h"
#include "platform/effects/effect_registry.h"
#include "platform/framework/large_blocks.h"
#include "player/device/device_record.h"
#include "player/document/carried_pictures.h"

namespace zor {

namespace {

// Smallest stored records: an id named-data record (id, empty module, size, empty
// path), a GUID picture (GUID text, name, flag, size, path) and a store entry.
constexpr uint32_t kMinIdRecordBytes = 16;
constexpr uint32_t kMinGuidPictureBytes = 17;
constexpr uint32_t kMinEntryBytes = kMinLinkKeyBytes + 4;

void CopyRecords(EmbeddedFileList& to, const EmbeddedFileList& from) {
  to.clear();
  for (const EmbeddedFile& record : from) AppendRecordCopy(to, record);
}

// Hands the record's path, bytes, id and module to `to`; `from` is left empty.
void MoveRecord(EmbeddedFile& to, EmbeddedFile& from) {
  to.path = std::move(from.path);
  to.bytes = std::move(from.bytes);
  to.size = std::exchange(from.size, 0);
  to.id = from.id;
  to.module = std::move(from.module);
}

// A buffer of its own holding a copy of bytes.
ByteBuffer CopyToBuffer(std::span<const uint8_t> bytes) {
  ByteBuffer out;
  out.Allocate(uint32_t(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), out.Data());
  return out;
}

bool HoldsTexture(const FramedTextures& list) {
  for (const TextureRef& texture : list.textures)
    if (texture) return true;
  return false;
}

void TakeSize(TextureList& list, const TextureInfo& made) {
  list.width = made.width;
  list.height = made.height;
  list.aspect = made.aspect;
}

void SetSingleTexture(TextureList& list, const TextureInfo& made) {
  list.textures.assign(1, made.texture);
  TakeSize(list, made);
  list.startTime = 0;
}

// One texture per record, in order, as `make` makes it; the list keeps the
// size of the last one.
template <class Records, class Make>
void MakeTexturesWith(TextureList& list, Records& records, Make make) {
  list.textures.assign(records.size(), nullptr);
  for (size_t i = 0; i < records.size(); ++i) {
    const TextureInfo made = make(records[i]);
    list.textures[i] = made.texture;
    TakeSize(list, made);
  }
}

void MakeTexturesFor(TextureList& list, const EmbeddedFileList& records) {
  MakeTexturesWith(list, records, [](const EmbeddedFile& record) { return CurrentResourceCache().GetTexture(record); });
}

// Records that carry their picture take it, and their bytes, from `carried`.
void MakeTexturesFor(TextureList& list, EmbeddedFileList& records, CarriedPictures& carried) {
  MakeTexturesWith(list, records, [&](EmbeddedFile& record) {
    return CarriesPicture(record) ? carried.MakeNext(record) : CurrentResourceCache().GetTexture(record);
  });
}

// True when the module a link names (the player itself for an empty path)
// opens and carries the link's picture.
bool ModuleCarries(const LinkKey& link) {
  const ResourcePack* module = link.path.empty() ? OwnResources() : ResourceModuleCache::Get(link.path);
  return FindModuleResource(module, "DDS", uint32_t(link.id)).has_value();
}

// The record through which a module link (or an empty path, the player itself) is fetched.
void FillModuleRecord(EmbeddedFile& e, const LinkKey& link) {
  e.id = uint32_t(link.id);
  e.module = link.path;
}

template <class Map, class Write>
void WriteKeyed(TQ_IOF_Archive& archive, const Map& table, Write writeValue) {
  archive.Write(uint32_t(table.size()));
  for (const auto& [key, value] : table) {
    key.Write(archive);
    writeValue(value);
  }
}

}  // namespace

void AppendRecordCopy(EmbeddedFileList& to, const EmbeddedFile& record) {
  to.emplace_back(record);
  to.back().id = record.id;
  to.back().module = record.module;
}

TQ_DocResManager::TQ_DocResManager() : cache_(std::make_unique<ResourceCache>()) {
  SetCurrentResourceCache(cache_.get());
}

TQ_DocResManager::~TQ_DocResManager() {
  OnLostDevice();
  if (CurrentDocument() == this) SetCurrentDocument(nullptr);
  if (&CurrentViewSettings() == &view_settings_) SetCurrentViewSettings(nullptr);
  if (&CurrentResourceCache() == cache_.get()) SetCurrentResourceCache(nullptr);
}

void TQ_DocResManager::MakeCurrent() {
  SetCurrentDocument(this);
  SetCurrentResourceCache(cache_.get());
  SetCurrentLosableRegistry(&losables_);
  SetCurrentViewSettings(&view_settings_);
}

void TQ_DocResManager::OnLostDevice() {
  losables_.OnLostDevice();
  for (auto& [key, effect] : effects_)
    if (effect) effect->OnLostDevice();
  for (auto& [key, canvas] : canvases_) canvas.Release();
}

void TQ_DocResManager::OnResetDevice() {
  losables_.OnResetDevice();
  for (auto& [key, effect] : effects_)
    if (effect) effect->OnResetDevice();
  for (auto& [key, canvas] : canvases_) canvas.CreateFrom(guid_textures_[key], canvas.width, canvas.height);
}

// ---- reading ----

void TQ_DocResManager::ReadLinkFiles(TQ_IOF_Archive& archive, std::map<LinkKey, EmbeddedFileList>& into,
                                     CarriedPictures* carried) {
  const uint32_t count = archive.ReadCount(kMinEntryBytes);
  for (uint32_t i = 0; i < count; ++i) {
    LinkKey key;
    key.Read(archive);
    // Records are kept one by one as they are read, so a lying count allocates nothing.
    const uint32_t records = archive.ReadCount(kMinIdRecordBytes);
    EmbeddedFileList files;
    std::vector<PayloadPlace> places;  // of the bytes `carried` left in the stream
    for (uint32_t r = 0; r < records; ++r) {
      EmbeddedFile record;
      if (carried) places.push_back(carried->Read(archive.Stream(), record, true));
      else archive.Stream().ReadIdNamedData(record);
      MoveRecord(files.emplace_back(), record);
    }
    if (into.contains(key)) continue;  // its bytes are never read
    EmbeddedFileList& kept = into.emplace(std::move(key), std::move(files)).first->second;
    for (size_t r = 0; r < places.size(); ++r) {
      if (CarriesPicture(kept[r])) carried->Hand(kept[r], places[r]);
      else if (places[r].size != 0) kept[r].bytes = ReadPayload(places[r]);  // kept, not decoded
    }
  }
}

void TQ_DocResManager::ReadDelays(TQ_IOF_Archive& archive) {
  const uint32_t count = archive.ReadCount(kMinEntryBytes);
  for (uint32_t i = 0; i < count; ++i) {
    LinkKey key;
    key.Read(archive);
    std::vector<float> delays(archive.ReadCount(4));
    for (float& delay : delays) archive.Read(delay);
    delay_staging_.emplace(std::move(key), std::move(delays));
  }
}

void TQ_DocResManager::ReadGuidPictures(TQ_IOF_Archive& archive, CarriedPictures& carried) {
  const uint32_t count = archive.ReadCount(kMinGuidPictureBytes);
  for (uint32_t i = 0; i < count; ++i) {
    GuidKey key;
    archive.ReadGuid(key.guid);
    archive.Read(key.name);
    archive.Read(key.flag);
    EmbeddedFile named;
    const PayloadPlace place = carried.Read(archive.Stream(), named, false);
    if (guid_pictures_.contains(key)) continue;
    EmbeddedFile& kept = guid_pictures_[key];
    MoveRecord(kept, named);
    carried.Hand(kept, place);
  }
}

void TQ_DocResManager::ReadFrameLists(TQ_IOF_Archive& archive, std::map<LinkKey, ImageFrameList>& into) {
  const uint32_t count = archive.ReadCount(kMinEntryBytes);
  for (uint32_t i = 0; i < count; ++i) {
    LinkKey key;
    key.Read(archive);
    ImageFrameList frames;
    ReadImageFrames(archive, frames);
    into.emplace(std::move(key), std::move(frames));
  }
}

// The staged records move to the document's tables (the staging is emptied
// afterwards), so a carried file is held once however large the project.
// Moving a list leaves its records where they are, as the decoding needs.
void TQ_DocResManager::BuildStagedTextures(const TQ_IOF_Archive& archive, CarriedPictures& carried) {
  std::vector<EmbeddedFile*> pictures;
  for (auto& [key, staged] : texture_link_staging_)
    for (EmbeddedFile& record : staged)
      if (CarriesPicture(record)) pictures.push_back(&record);
  carried.Expect(pictures);
  for (auto& [key, staged] : texture_link_staging_) {
    archive.CheckInterruption();
    EmbeddedFileList& records = link_files_[key] = std::move(staged);
    TextureList& list = texture_lists_[key];
    MakeTexturesFor(list, records, carried);
    if (records.size() > 1) {
      const auto delays = delay_staging_.find(key);
      list.delays = delays == delay_staging_.end() ? std::vector<float>{} : delays->second;
    }
  }
  texture_link_staging_.clear();
}

// Each staged picture is let go as soon as its frame holds the bytes (its
// decoding has ended by then).
void TQ_DocResManager::BuildGuidPictures(const TQ_IOF_Archive& archive, CarriedPictures& carried) {
  std::vector<EmbeddedFile*> pictures;
  for (auto& [key, named] : guid_pictures_) pictures.push_back(&named);
  carried.Expect(pictures);
  for (auto entry = guid_pictures_.begin(); entry != guid_pictures_.end(); entry = guid_pictures_.erase(entry)) {
    archive.CheckInterruption();
    auto& [key, named] = *entry;
    guid_textures_[key] = carried.MakeNext(named).texture;
    ImageFrame frame;
    frame.data = CopyToBuffer(BytesOf(named));
    frame_lists_[GuidToString(key.guid)].assign(1, frame);
  }
}

// Carried pictures are decoded on every core from the moment their records
// are read (carried_pictures.h).
bool TQ_DocResManager::ReadStore(TQ_IOF_Archive& archive, uint32_t version) {
  const bool decode = CurrentDeviceRecord().device != nullptr;
  // The carried files are copied out of the stream, as many bytes again,
  // roughly, are decoded from them, and the decoders' working blocks come on
  // top; what the load fills beyond the prepared heap faults in small pages.
  PrepareHeapForLargeBlocks(3 * archive.Stream().BytesLeft());
  {
    CarriedPictures carried(decode);
    ReadLinkFiles(archive, texture_link_staging_, &carried);
    ReadDelays(archive);
    BuildStagedTextures(archive, carried);
  }
  if (version != 1) {
    ReadLinkFiles(archive, plain_link_staging_);
    for (auto& [key, records] : plain_link_staging_)
      if (!link_files_.contains(key)) link_files_[key] = std::move(records);
    plain_link_staging_.clear();
  }
  if (version != 1 && version != 2) {
    CarriedPictures carried(decode);
    ReadGuidPictures(archive, carried);
    BuildGuidPictures(archive, carried);
  }
  if (version != 1 && version != 2 && version != 3) {
    ReadFrameLists(archive, frame_staging_);
    frame_lists_.merge(frame_staging_);
  }
  EmptyStaging();
  return true;
}

void TQ_DocResManager::EmptyStaging() const {
  frame_staging_.clear();
  texture_link_staging_.clear();
  delay_staging_.clear();
  plain_link_staging_.clear();
  guid_pictures_.clear();
}

std::unique_ptr<TQ_DocResManager> ReadDocManager(TQ_IOF_Archive& archive) {
  const uint32_t version = archive.ReadLevelHeader();
  auto document = std::make_unique<TQ_DocResManager>();
  document->ReadStore(archive, version);
  return document;
}

// ---- writing ----

bool TQ_DocResManager::StoreLinkData(const LinkKey& link) {
  if (link.path.empty()) return true;
  if (const auto set = frame_sets_.find(link); set != frame_sets_.end()) {
    delay_staging_[link] = set->second.delays;
    frame_staging_[link] = frame_lists_[link];
    return true;
  }
  const TextureList& list = texture_lists_[link];
  if (!list.delays.empty()) delay_staging_[link] = list.delays;
  CopyRecords(texture_link_staging_[link], link_files_[link]);
  return true;
}

void TQ_DocResManager::StorePlainLinkData(const LinkKey& link) {
  if (!link.path.empty()) CopyRecords(plain_link_staging_[link], link_files_[link]);
}

void TQ_DocResManager::StoreGuidPicture(const GuidKey& key, const EmbeddedFile& named) {
  guid_pictures_.erase(key);
  guid_pictures_.emplace(key, named);
}

bool TQ_DocResManager::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteStore(archive);
  return true;
}

void TQ_DocResManager::WriteStore(TQ_IOF_Archive& archive) const {
  const auto writeRecords = [&](const EmbeddedFileList& records) {
    archive.Write(uint32_t(records.size()));
    for (const EmbeddedFile& record : records) archive.Stream().WriteIdNamedData(record);
  };
  WriteKeyed(archive, texture_link_staging_, writeRecords);
  WriteKeyed(archive, delay_staging_, [&](const std::vector<float>& delays) { archive.WriteFloatVector(delays); });
  WriteKeyed(archive, plain_link_staging_, writeRecords);
  archive.Write(uint32_t(guid_pictures_.size()));
  for (const auto& [key, named] : guid_pictures_) {
    archive.WriteGuid(key.guid);
    archive.Write(key.name);
    archive.Write(key.flag);
    archive.Stream().WriteNamedData(named);
  }
  WriteKeyed(archive, frame_staging_, [&](const ImageFrameList& frames) { WriteImageFrames(archive, frames); });
  EmptyStaging();
}

// ---- lookups ----

void TQ_DocResManager::KeepFirstRecord(const LinkKey& link, const EmbeddedFile& record) {
  EmbeddedFileList& stored = link_files_[link];
  if (stored.empty()) AppendRecordCopy(stored, record);
}

TextureList& TQ_DocResManager::GetTextures(const LinkKey& link) {
  TextureList& list = texture_lists_[link];
  if (HoldsTexture(list)) return list;
  if (link.path.empty() || LowerCaseExtension(link.path) == u".dll") {
    // A picture the module carries that does not decode is decoded once, not
    // at every frame. A module or picture that is not there is looked for
    // again at every lookup: a missing module is one failed open.
    if (undecoded_pictures_.contains(link)) return list;
    LoadTextureFromStore(list, link);
    if (!HoldsTexture(list) && ModuleCarries(link)) undecoded_pictures_.insert(link);
  } else {
    link_files_[link];
  }
  return list;
}

bool TQ_DocResManager::LoadTextureFromStore(TextureList& list, const LinkKey& link) {
  EmbeddedFile e;
  FillModuleRecord(e, link);
  KeepFirstRecord(link, e);
  SetSingleTexture(list, CurrentResourceCache().GetTexture(e));
  return true;
}

TextureList& TQ_DocResManager::GetModuleImageTextures(const LinkKey& link) {
  TextureList& list = texture_lists_[link];
  // A list the module carries that does not decode (cut, or no picture in it
  // makes a texture) is decoded once; a module or list that is not there is
  // looked for again at every lookup.
  if (HoldsTexture(list) || undecoded_lists_.contains(link)) return list;
  const ResourcePack* module = ResourceModuleCache::GetOrOwn(link.path);
  const std::optional<ResourcePack::Bytes> found = FindModuleResource(module, "DDS", uint32_t(link.id));
  if (!found || found->empty()) return list;

  // The whole list is read before anything changes: a list that runs past its
  // resource counts as no resource.
  std::vector<float> delays;
  EmbeddedFileList records;
  try {
    ResourceBuffer source;
    source.SetMemory(found->data(), found->size());
    TQ_IOF_Archive archive(std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source));
    delays.resize(archive.ReadCount(4));
    for (float& delay : delays) archive.Read(delay);
    const uint32_t count = archive.ReadCount(kMinIdRecordBytes);
    const EmbeddedFileList& old = link_files_[link];
    for (uint32_t i = 0; i < count; ++i) {
      if (i < old.size()) AppendRecordCopy(records, old[i]);
      else records.emplace_back();
      archive.Stream().ReadIdNamedData(records.back());
    }
  } catch (const StreamFormatError&) {
    undecoded_lists_.insert(link);
    return list;
  }
  list.delays = std::move(delays);
  CopyRecords(link_files_[link], records);
  MakeTexturesFor(list, records);
  if (!HoldsTexture(list)) undecoded_lists_.insert(link);
  return list;
}

namespace {

// True when `path` names a regular file with something in it to read.
bool IsReadableFile(const zor_string& path) {
  const std::string name = ToUtf8(path);
  struct stat status {};
  return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
         ::access(name.c_str(), R_OK) == 0;
}

// Which of our effects stands in for the compiled effect behind a link. The
// bytes a link resolves to are never compiled, only whether there are any
// matters: the module's effects we implement go by id, everything else that
// names an effect goes by the family the owning class expects.
const EffectFamily* EffectFor(const LinkKey& link, std::string_view family, const EmbeddedFileList& stored) {
  if (link.path.empty()) return nullptr;
  if (IsCommonModulePath(link.path)) {
    const EffectFamily* ours = FindEffectFamily(uint32_t(link.id) & 0xFFFF);
    return ours ? ours : FindEffectFamily(family);
  }
  const bool carried = !stored.empty() && !BytesOf(stored.back()).empty();
  const bool file = LowerCaseExtension(link.path) != u".dll" && IsReadableFile(link.path);
  return carried || file ? FindEffectFamily(family) : nullptr;
}

}  // namespace

std::shared_ptr<Effect> TQ_DocResManager::GetEffect(const LinkKey& link, std::string_view family) {
  std::shared_ptr<Effect>& entry = MakeEffect(link, family);
  if (entry && effects_taken_ && std::find(effects_taken_->begin(), effects_taken_->end(), entry) == effects_taken_->end())
    effects_taken_->push_back(entry);
  return entry;
}

std::shared_ptr<Effect>& TQ_DocResManager::MakeEffect(const LinkKey& link, std::string_view family) {
  std::shared_ptr<Effect>& entry = effects_[link];
  if (entry) return entry;
  EmbeddedFile e;
  FillModuleRecord(e, link);
  KeepFirstRecord(link, e);
  const EffectFamily* ours = EffectFor(link, family, link_files_[link]);
  if (gfx::Device* device = CurrentDeviceRecord().device; device && ours)
    entry = std::make_shared<Effect>(*device, ours->description);
  return entry;
}

TextureRef& TQ_DocResManager::GetTextureByGuid(const GuidKey& key) {
  TextureRef& slot = guid_textures_[key];
  if (slot) return slot;
  const ImageFrameList& frames = frame_lists_[GuidToString(key.guid)];
  if (frames.size() != 1) return slot;
  TextureRequest request;
  request.filter = tex_filter::kNone;
  slot = MakeTexture({frames[0].data.Data(), frames[0].data.Size()}, request).texture;
  return slot;
}

RenderTargetPair& TQ_DocResManager::GetCanvasByGuid(const GuidKey& key) {
  constexpr int32_t kCanvasSize = 512;
  auto [entry, made] = canvases_.try_emplace(key);
  if (made) entry->second.CreateFrom(guid_textures_[key], kCanvasSize, kCanvasSize);
  return entry->second;
}

std::unique_ptr<TQ_ImageFileLink> TQ_DocResManager::ResolveImageLink(const EmbeddedFile& record) {
  const LinkKey key = TQ_FileLink3::KeyFromEntry(record);
  KeepFirstRecord(key, record);
  SetSingleTexture(texture_lists_[key], CurrentResourceCache().GetTexture(record));
  return std::make_unique<TQ_ImageFileLink>(key);
}

std::unique_ptr<TQ_ImageFileLink> TQ_DocResManager::ResolveImageLinkFrames(const EmbeddedFileList& records,
                                                                         const std::vector<float>& delays) {
  if (records.empty()) return std::make_unique<TQ_ImageFileLink>();
  const LinkKey key = TQ_FileLink3::KeyFromEntry(records.front());
  TextureList& list = texture_lists_[key];
  if (list.textures.empty()) {
    MakeTexturesFor(list, records);
    for (const EmbeddedFile& record : records) AppendRecordCopy(link_files_[key], record);
    list.delays = delays;
  }
  return std::make_unique<TQ_ImageFileLink>(key);
}

// ---- frames ----

namespace {

// A picture that is not a container becomes the only frame.
void SetSingleFrame(ImageFrameList& frames, ByteBuffer data, zor_string name) {
  frames.resize(1);
  frames[0].data = std::move(data);
  frames[0].delay = 0;
  frames[0].name = std::move(name);
}

}  // namespace

bool TQ_DocResManager::LoadImageData(const LinkKey& link, ImageFrameList& frames) {
  const TQ_FileLink3 file(link);
  if (file.IsDiskFile()) {
    if (file.GetExtension() == u".gif") return true;
    const std::optional<ByteBuffer> bytes = ReadWholeFile(link.path);
    if (!bytes || bytes->Size() <= 5) return true;
    const std::span<const uint8_t> block(bytes->Data(), bytes->Size());
    if (StartsWithContainerMarker(block))
      ParseImageContainer(block, frames);
    else
      SetSingleFrame(frames, *bytes, file.GetFileName());
    return true;
  }
  const ResourcePack* module = ResourceModuleCache::GetOrOwn(link.path);
  const std::optional<ResourcePack::Bytes> found = FindModuleResource(module, "DDS", uint32_t(link.id));
  if (!found) return true;
  if (StartsWithContainerMarker(*found)) {
    ParseImageContainer(*found, frames);
    return true;
  }
  SetSingleFrame(frames, CopyToBuffer(*found), zor_string{});
  return true;
}

FrameTextureSet& TQ_DocResManager::GetImageTextures(const LinkKey& link, uint32_t filter) {
  FrameTextureSet& set = frame_sets_[link];
  // Frames are decoded once, whether they make textures or not; only a link
  // that gave no frames at all is tried again.
  if (!set.textures.empty()) return set;
  ImageFrameList& frames = frame_lists_[link];
  if (frames.empty()) LoadImageData(link, frames);
  CreateFrameTextures(set, frames, LowerCaseExtension(link.path) == u".gif", filter);
  return set;
}

bool TQ_DocResManager::CreateFrameTextures(FrameTextureSet& set, const ImageFrameList& frames, bool gif,
                                           uint32_t filter) {
  set.delays.resize(frames.size());
  set.textures.resize(frames.size());
  TextureRequest request;
  request.format = gif ? PixelFormat::DXT1 : PixelFormat::Unknown;
  request.filter = filter;
  for (size_t i = 0; i < frames.size(); ++i) {
    const TextureInfo made = MakeTexture({frames[i].data.Data(), frames[i].data.Size()}, request);
    if (made.texture) {
      set.width = made.width;
      set.height = made.height;
    }
    set.delays[i] = frames[i].delay;
    set.textures[i] = made.texture;
  }
  if (!set.textures.empty() && set.textures[0]) {
    set.textureWidth = set.textures[0]->Width();
    set.textureHeight = set.textures[0]->Height();
    set.uScale = float(set.width) / float(set.textureWidth);
    set.vScale = float(set.height) / float(set.textureHeight);
    set.aspect = AspectOf(set.width, set.height);
  }
  if (filter != tex_filter::kNone) set.uScale = set.vScale = 1.0f;
  return true;
}

}  // namespace zor
