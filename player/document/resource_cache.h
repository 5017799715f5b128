#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "core/io/embedded_file.h"
#include "core/math/types.h"
#include "platform/resources/resource_pack.h"
#include "player/device/texture_maker.h"

namespace zor {

namespace gfx {
class VertexBuffer;
class IndexBuffer;
}  // namespace gfx

// A mesh as the 3D objects draw it: XYZ | NORMAL | TEX1 vertices, 16-bit indices
// three per face, and its bounding sphere. Empty (null buffers, zero counts) when
// nothing could be loaded.
struct LoadedMesh {
  std::shared_ptr<gfx::VertexBuffer> vertices;
  std::shared_ptr<gfx::IndexBuffer> indices;
  uint32_t vertexCount = 0;
  uint32_t faceCount = 0;
  float radius = 0;
  Vec3 center;

  bool Empty() const { return !vertices || !indices; }
  static LoadedMesh LoadXFromMemory(std::span<const uint8_t> bytes, uint32_t stride);
  static LoadedMesh LoadXFromFile(const zor_string& path, uint32_t stride);
};

// Modules opened as data. Only "common_res.dll" (by file name, any case) maps to
// a pack; a module that cannot be opened is tried again at the next call. The
// player's own resources stand for the empty module name.
class ResourceModuleCache {
 public:
  static const ResourcePack* Get(const zor_string& path);
  // The module named by `path`, or the player's own resources when it cannot be opened.
  static const ResourcePack* GetOrOwn(const zor_string& path);
};

// Picture-loader settings of textures made from files and carried bytes.
TextureRequest DefaultTextureRequest();

// Turns bytes into textures and meshes and keeps them, so that one picture is
// loaded once per cache.
class ResourceCache {
 public:
  ResourceCache() = default;
  ResourceCache(const ResourceCache&) = delete;
  ResourceCache& operator=(const ResourceCache&) = delete;

  TextureRef GetDefaultTexture();
  TextureInfo GetTexture(const EmbeddedFile& record);
  TextureInfo LoadTextureFile(const EmbeddedFile& record);
  static TextureInfo LoadTextureMemory(std::span<const uint8_t> bytes);
  // Keyed by module name and id together.
  LoadedMesh GetMesh(const EmbeddedFile& record, uint32_t stride);
  // False when a named module cannot be opened; an empty name is the player itself.
  bool GetModule(const zor_string& name, const ResourcePack** out);

 private:
  using ModuleKey = std::pair<const ResourcePack*, uint32_t>;
  using NamedKey = std::pair<zor_string, uint32_t>;
  std::map<uint32_t, TextureRef> default_textures_;
  std::map<zor_string, TextureInfo> file_textures_;
  std::map<ModuleKey, TextureInfo> module_textures_;
  std::map<NamedKey, TextureInfo> byte_textures_;
  std::map<NamedKey, LoadedMesh> meshes_;
  std::map<zor_string, const ResourcePack*> modules_;
};

// The process-wide current cache: the current document's, else the application's.
ResourceCache& CurrentResourceCache();
void SetCurrentResourceCache(ResourceCache* cache);
void SetApplicationResourceCache(ResourceCache* cache);

// The player's own "DDS" picture `id` as a texture; full mips when asked. E_FAIL
// style result: false when the resource is missing or the texture cannot be made.
bool LoadTextureFromResource(uint32_t id, TextureRef& out, bool fullMips);

// A resource of `module` (null = the player) by 16-bit id: "DDS" first, then RCDATA.
std::optional<ResourcePack::Bytes> FindModuleResource(const ResourcePack* module, std::string_view type,
                                                      uint32_t id);
// Replaces the record's bytes with its module's resource; false (record unchanged)
// when there is none.
bool LoadFromModuleResource(EmbeddedFile& record);
// The whole file, or nothing when it cannot be read.
std::optional<ByteBuffer> ReadWholeFile(const zor_string& path);
// The bytes a record carries: `size` of them, at most as many as it holds.
std::span<const uint8_t> BytesOf(const EmbeddedFile& record);
// True for a record whose texture ResourceCache::GetTexture makes from the
// bytes it carries, on every call, without the cache: one with a path and
// bytes.
bool CarriesPicture(const EmbeddedFile& record);

}  // namespace zor
