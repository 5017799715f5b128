#pragma once
// Device resources: textures and their surfaces, vertex and index buffers.
// Each keeps its contents in system memory (so a lock always returns what was
// written last, as a managed resource does); a back end keeps its own copy in
// the `gpu` slot and refreshes it when `dirty` is set by an unlock.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/guid.h"
#include "platform/device/d3d_types.h"
#include "platform/media/pixel_bytes.h"

namespace zor::gfx {

// What a back end attaches to a resource; destroyed with the resource.
class GpuObject {
 public:
  virtual ~GpuObject() = default;
};

class Resource {
 public:
  virtual ~Resource() = default;
  Resource() = default;
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  // Tags attached by the caller; a tag is replaced by a later set with the same id.
  void SetPrivateData(const Guid& tag, const void* data, size_t size);
  std::optional<std::vector<uint8_t>> GetPrivateData(const Guid& tag) const;
  void FreePrivateData(const Guid& tag);

  D3DPOOL Pool() const { return pool_; }
  uint32_t Usage() const { return usage_; }

  mutable std::unique_ptr<GpuObject> gpu;
  mutable bool dirty = true;

 protected:
  Resource(uint32_t usage, D3DPOOL pool) : usage_(usage), pool_(pool) {}

 private:
  uint32_t usage_ = 0;
  D3DPOOL pool_ = D3DPOOL_MANAGED;
  std::map<Guid, std::vector<uint8_t>> private_data_;
};

// The largest texture width or height a device accepts.
inline constexpr uint32_t kMaxTextureSize = 8192;

// Bytes per row and rows of one level of a format (block rows for DXT1).
struct LevelLayout {
  uint32_t width = 0, height = 0;
  int32_t pitch = 0;
  uint32_t rows = 0;
  size_t Bytes() const { return size_t(pitch) * rows; }
};
LevelLayout LayoutOf(D3DFORMAT format, uint32_t width, uint32_t height);
bool IsTextureFormat(D3DFORMAT format);

class Surface;

class Texture : public Resource, public std::enable_shared_from_this<Texture> {
 public:
  // levels 0 makes the full chain down to 1x1. Render targets hold no system copy.
  // A level's zeros are allocated when it is first locked or read, so that a
  // level handed its contents (AdoptLevel) is never cleared first.
  Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
          D3DPOOL pool);
  ~Texture() override;

  D3DFORMAT Format() const { return format_; }
  uint32_t LevelCount() const { return uint32_t(levels_.size()); }
  uint32_t Width() const { return levels_[0].layout.width; }
  uint32_t Height() const { return levels_[0].layout.height; }
  bool IsRenderTarget() const { return (Usage() & D3DUSAGE_RENDERTARGET) != 0; }

  bool GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
  // The same surface object for a level every time (its tags stay with it); holding
  // it keeps the texture alive. Asking again allocates nothing, so a frame that
  // switches render targets does not touch the heap.
  std::shared_ptr<Surface> GetSurfaceLevel(uint32_t level);
  // Whole level when rect is null. Fails on render targets and bad levels or rects.
  bool LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
  void UnlockRect(uint32_t level);
  // The level takes `bytes` as its contents, laid out as Layout(level) says,
  // instead of a copy; false, and `bytes` untouched, when their size is not
  // the level's or the texture holds no system copy.
  bool AdoptLevel(uint32_t level, PixelBytes& bytes);

  const LevelLayout& Layout(uint32_t level) const { return levels_[level].layout; }
  std::span<const uint8_t> LevelBytes(uint32_t level) const;

 private:
  struct Level {
    LevelLayout layout;
    // Empty until first used; then zeros, or what was adopted. Filled from
    // const reads as well, which only the thread that uses the texture makes.
    mutable PixelBytes bytes;
  };
  PixelBytes& Storage(uint32_t level) const;

  D3DFORMAT format_;
  std::vector<Level> levels_;
  std::vector<std::unique_ptr<Surface>> surfaces_;  // made on first request
};

// A level of a texture, or a stand-alone back buffer or depth-stencil surface.
class Surface : public Resource {
 public:
  // A level; made only by its texture, which owns it.
  Surface(Texture& texture, uint32_t level);
  Surface(uint32_t width, uint32_t height, uint32_t usage, D3DFORMAT format);

  D3DSURFACE_DESC GetDesc() const;
  std::shared_ptr<Texture> OwnerTexture() const;
  uint32_t Level() const { return level_; }
  bool LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
  void UnlockRect();

  // Two surfaces name the same memory (a level asked for twice).
  bool SameAs(const Surface& other) const;

 private:
  Texture* texture_ = nullptr;  // the owner, alive while the surface is
  uint32_t level_ = 0;
  D3DSURFACE_DESC desc_;
};

// Bytes behind a vertex or index buffer.
class Buffer : public Resource {
 public:
  uint32_t Length() const { return uint32_t(bytes_.size()); }
  // size 0 locks to the end. Fails when offset + size exceed the buffer.
  bool Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  void Unlock() { dirty = true; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 protected:
  Buffer(uint32_t length, uint32_t usage, D3DPOOL pool) : Resource(usage, pool), bytes_(length, 0) {}

 private:
  std::vector<uint8_t> bytes_;
};

class VertexBuffer : public Buffer {
 public:
  VertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool)
      : Buffer(length, usage, pool), fvf_(fvf) {}
  uint32_t Fvf() const { return fvf_; }

 private:
  uint32_t fvf_;
};

class IndexBuffer : public Buffer {
 public:
  IndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
      : Buffer(length, usage, pool), format_(format) {}
  D3DFORMAT Format() const { return format_; }

 private:
  D3DFORMAT format_;
};

}  // namespace zor::gfx
