/*
 * Finds the bytes of pictures and meshes in records, files or resource modules and turns them into
 * device textures and meshes. GetTexture and GetMesh choose the source from the record, look in
 * the map for that source, and on a miss hand the bytes to MakeTexture or LoadXFromMemory. Both of
 * these need a current device; without one the result has no texture or buffers. A failed load
 * does not count as a hit, so a later call tries again.
 */
#include "player/document/resource_cache.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "platform/device/device.h"
#include "platform/media/device_mesh.h"
#include "platform/media/x_mesh.h"
#include "player/device/device_record.h"

namespace zor {

namespace {

constexpr uint32_t kDefaultTextureId = 2;
// Neither pointer owns its cache, so whoever sets one must reset it before that cache is
// destroyed.
ResourceCache* g_current_cache = nullptr;
ResourceCache* g_application_cache = nullptr;

// Module resources carry the low 16 bits of a link's id.
uint32_t ResourceId(uint32_t id) { return id & 0xFFFF; }

// The named module (null when it cannot be opened), or the player itself for an empty name.
const ResourcePack* NamedModule(const zor_string& name) {
  return name.empty() ? OwnResources() : ResourceModuleCache::Get(name);
}

}  // namespace

TextureRequest DefaultTextureRequest() { return TextureRequest{}; }

const ResourcePack* ResourceModuleCache::Get(const zor_string& path) { return ModulePackFor(path); }

const ResourcePack* ResourceModuleCache::GetOrOwn(const zor_string& path) {
  const ResourcePack* module = Get(path);
  return module ? module : OwnResources();
}

std::optional<ResourcePack::Bytes> FindModuleResource(const ResourcePack* module, std::string_view type,
                                                      uint32_t id) {
  if (!module) return std::nullopt;
  return module->Find(type, ResourceId(id));
}

bool LoadFromModuleResource(EmbeddedFile& record) {
  const ResourcePack* module = NamedModule(record.module);
  std::optional<ResourcePack::Bytes> found = FindModuleResource(module, "DDS", record.id);
  // RCDATA is searched only when the module has no DDS entry under this id.
  if (!found) found = FindModuleResource(module, "RCDATA", record.id);
  if (!found) return false;
  record.bytes.assign(found->begin(), found->end());
  record.size = uint32_t(found->size());
  return true;
}

std::optional<ByteBuffer> ReadWholeFile(const zor_string& path) {
  // Only regular files: a project may name a pipe or a device, whose open or read
  // would never end.
  const std::string name = ToUtf8(path);
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long length = std::ftell(file.get());
  // The length is narrowed to 32 bits below, so a file over UINT32_MAX bytes is refused rather
  // than cut short.
  if (length < 0 || uint64_t(length) > UINT32_MAX || std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
  ByteBuffer buffer;
  buffer.Allocate(uint32_t(length));
  // A short read discards the buffer; an empty file reads 0 of 0 bytes and counts as success.
  if (std::fread(buffer.Data(), 1, size_t(length), file.get()) != size_t(length)) return std::nullopt;
  return buffer;
}

std::span<const uint8_t> BytesOf(const EmbeddedFile& record) {
  // A record claiming 100 bytes but holding 60 yields 60, so the span stays inside the buffer.
  return {record.bytes.data(), std::min<size_t>(record.size, record.bytes.size())};
}

bool ResourceCache::GetModule(const zor_string& name, const ResourcePack** out) {
  if (const auto it = modules_.find(name); it != modules_.end()) {
    *out = it->second;
    return true;
  }
  const ResourcePack* module = NamedModule(name);
  // A failed open is not stored and leaves out unset, so the next call tries the module again.
  if (!name.empty() && !module) return false;
  modules_[name] = module;
  *out = module;
  return true;
}

TextureRef ResourceCache::GetDefaultTexture() {
  TextureRef& slot = default_textures_[kDefaultTextureId];
  if (!slot) LoadTextureFromResource(kDefaultTextureId, slot, true);
  return slot;
}

bool CarriesPicture(const EmbeddedFile& record) { return !record.path.empty() && record.HasBytes(); }

TextureInfo ResourceCache::GetTexture(const EmbeddedFile& record) {
  // Bytes carried beside a path win over the file and bypass the maps.
  if (CarriesPicture(record)) return LoadTextureMemory(BytesOf(record));
  if (!record.path.empty()) return LoadTextureFile(record);
  const ResourcePack* module = nullptr;
  if (GetModule(record.module, &module)) {
    TextureInfo& entry = module_textures_[{module, record.id}];
    if (entry.texture) return entry;
    const std::optional<ResourcePack::Bytes> found = FindModuleResource(module, "DDS", record.id);
    TextureInfo made;
    if (found) made = MakeTexture(*found, DefaultTextureRequest());
    // A missing or undecodable module picture falls back to the record's own bytes.
    if (!made.texture) made = MakeTexture(BytesOf(record), DefaultTextureRequest());
    return entry = made;
  }
  // Without an opened module there is no pointer to key by, so the module name takes its place.
  TextureInfo& entry = byte_textures_[{record.module, record.id}];
  if (entry.texture) return entry;
  // The size given for a failed picture, 800 x 600, goes with the aspect 600 / 800 = 0.75; its
  // null texture makes the next call try again.
  return entry = MakeTexture(BytesOf(record), DefaultTextureRequest(), TextureInfo{nullptr, 800, 600, 0.75f});
}

TextureInfo ResourceCache::LoadTextureFile(const EmbeddedFile& record) {
  TextureInfo& entry = file_textures_[record.path];
  if (entry.texture) return entry;
  const std::optional<ByteBuffer> file = ReadWholeFile(record.path);
  if (!file) return entry;
  return entry = MakeTexture({file->Data(), file->Size()}, DefaultTextureRequest());
}

TextureInfo ResourceCache::LoadTextureMemory(std::span<const uint8_t> bytes) {
  return MakeTexture(bytes, DefaultTextureRequest());
}

LoadedMesh ResourceCache::GetMesh(const EmbeddedFile& record, uint32_t stride) {
  const NamedKey key{record.module, record.id};
  if (const auto it = meshes_.find(key); it != meshes_.end() && !it->second.Empty()) return it->second;
  const ResourcePack* module = nullptr;
  if (GetModule(record.module, &module)) {
    const std::optional<ResourcePack::Bytes> found = FindModuleResource(module, "DDS", record.id);
    // An opened module settles the matter: if it has no usable mesh the result is empty, and the
    // record's bytes and path are not tried.
    LoadedMesh mesh = found ? LoadedMesh::LoadXFromMemory(*found, stride) : LoadedMesh{};
    if (!mesh.Empty()) meshes_[key] = mesh;
    return mesh;
  }
  // Reached only when a named module cannot be opened; a mesh made here is not stored in meshes_,
  // so each call loads it anew.
  return record.size == 0 ? LoadedMesh::LoadXFromFile(record.path, stride)
                          : LoadedMesh::LoadXFromMemory(BytesOf(record), stride);
}

LoadedMesh LoadedMesh::LoadXFromMemory(std::span<const uint8_t> bytes, uint32_t stride) {
  gfx::Device* device = CurrentDeviceRecord().device;
  std::optional<XMesh> loaded = LoadXMesh(bytes);
  // The upload uses the MeshVertex layout, so a caller expecting another stride gets an empty mesh
  // instead of misread vertices.
  if (!device || !loaded || stride != sizeof(MeshVertex)) return {};
  const std::optional<DeviceMesh> uploaded = UploadMesh(*device, loaded->mesh);
  if (!uploaded) return {};
  LoadedMesh mesh;
  mesh.vertices = uploaded->vertices;
  mesh.indices = uploaded->indices;
  mesh.vertexCount = uploaded->vertex_count;
  mesh.faceCount = uploaded->face_count;
  mesh.center = loaded->sphere.centre;
  mesh.radius = loaded->sphere.radius;
  return mesh;
}

LoadedMesh LoadedMesh::LoadXFromFile(const zor_string& path, uint32_t stride) {
  const std::optional<ByteBuffer> file = ReadWholeFile(path);
  return file ? LoadXFromMemory({file->Data(), file->Size()}, stride) : LoadedMesh{};
}

bool LoadTextureFromResource(uint32_t id, TextureRef& out, bool fullMips) {
  const std::optional<ResourcePack::Bytes> found = FindModuleResource(OwnResources(), "DDS", id);
  if (!found) return false;
  TextureRequest request;
  request.mip_levels = fullMips ? tex_filter::kDefault : 1;
  request.filter = tex_filter::kNone;
  request.mip_filter = fullMips ? tex_filter::kDefault : tex_filter::kNone;
  // Overwrites out even when the texture cannot be made, while a missing resource leaves it as it
  // was.
  out = MakeTexture(*found, request).texture;
  return out != nullptr;
}

ResourceCache& CurrentResourceCache() {
  if (g_current_cache) return *g_current_cache;
  if (g_application_cache) return *g_application_cache;
  // Made on the first call that finds neither pointer set, and kept until the program ends.
  static ResourceCache fallback;
  return fallback;
}

void SetCurrentResourceCache(ResourceCache* cache) { g_current_cache = cache; }
void SetApplicationResourceCache(ResourceCache* cache) { g_application_cache = cache; }

}  // namespace zor
