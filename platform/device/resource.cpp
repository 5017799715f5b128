/*
 * Keeps the contents of textures and buffers in system memory and hands out pointers into it. A
 * texture works out its level layouts once, on construction; locks and reads then go through
 * Storage, and an unlock or an adopted level sets dirty. A texture's surfaces forward their locks
 * to it by level, while stand-alone surfaces have no texture and refuse them.
 */
#include "platform/device/resource.h"

#include <algorithm>
#include <utility>

namespace zor::gfx {

void Resource::SetPrivateData(const Guid& tag, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Null data stores an empty entry whatever size says, so GetPrivateData then returns an empty
  // vector rather than nothing.
  private_data_[tag].assign(bytes, bytes + (bytes ? size : 0));
}

std::optional<std::vector<uint8_t>> Resource::GetPrivateData(const Guid& tag) const {
  auto it = private_data_.find(tag);
  if (it == private_data_.end()) return std::nullopt;
  return it->second;
}

void Resource::FreePrivateData(const Guid& tag) { private_data_.erase(tag); }

bool IsTextureFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8:
    case D3DFMT_V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_DXT1:
      return true;
    default:
      return false;
  }
}

LevelLayout LayoutOf(D3DFORMAT format, uint32_t width, uint32_t height) {
  LevelLayout l{width, height, 0, height};
  switch (format) {
    case D3DFMT_A8: l.pitch = int32_t(width); break;
    case D3DFMT_V8U8: l.pitch = int32_t(width * 2); break;
    case D3DFMT_DXT1:
      // Blocks cover 4x4 pixels in 8 bytes and partial blocks count as whole: 10x6 gives a pitch
      // of 3 * 8 = 24 and 2 rows, 48 bytes in all.
      l.pitch = int32_t((width + 3) / 4 * 8);
      l.rows = (height + 3) / 4;
      break;
    default: l.pitch = int32_t(width * 4); break;  // 32-bit formats
  }
  return l;
}

namespace {

// Each side halves, rounding down but staying at 1, until both are 1: 8x2 goes to 4x1, 2x1, 1x1,
// so the chain has 4 levels.
uint32_t FullChainLength(uint32_t w, uint32_t h) {
  uint32_t n = 1;
  while (w > 1 || h > 1) {
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
    ++n;
  }
  return n;
}

// The locked rectangle inside a level, or false when it lies outside or is
// not aligned to DXT blocks.
bool LockedRegion(D3DFORMAT format, const LevelLayout& l, const D3DRECT* rect, size_t* offset) {
  *offset = 0;
  if (!rect) return true;
  if (rect->x1 < 0 || rect->y1 < 0 || rect->x2 <= rect->x1 || rect->y2 <= rect->y1 ||
      uint32_t(rect->x2) > l.width || uint32_t(rect->y2) > l.height)
    return false;
  if (format == D3DFMT_DXT1) {
    // Memory is addressed by whole blocks: a start at x 8, y 4 with a pitch of 24 gives 1 * 24 + 2
    // * 8 = 40.
    if (rect->x1 % 4 || rect->y1 % 4) return false;
    *offset = size_t(rect->y1 / 4) * l.pitch + size_t(rect->x1 / 4) * 8;
    return true;
  }
  const uint32_t bpp = uint32_t(l.pitch) / std::max(1u, l.width);
  *offset = size_t(rect->y1) * l.pitch + size_t(rect->x1) * bpp;
  return true;
}

}  // namespace

Texture::Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                 D3DPOOL pool)
    : Resource(usage, pool), format_(format) {
  width = std::clamp(width, 1u, kMaxTextureSize);
  height = std::clamp(height, 1u, kMaxTextureSize);
  const uint32_t chain = FullChainLength(width, height);
  // The clamps above and a chain of at least 1 mean there is always a level 0, which Width and
  // Height read unchecked.
  const uint32_t count = levels == 0 ? chain : std::min(levels, chain);
  for (uint32_t i = 0; i < count; ++i) {
    levels_.push_back({LayoutOf(format, width, height), {}});
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
  }
}

bool Texture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
  if (level >= levels_.size() || !desc) return false;
  *desc = {format_, Usage(), Pool(), levels_[level].layout.width, levels_[level].layout.height};
  return true;
}

// Defined here, where Surface is a complete type, because destroying surfaces_ needs it.
Texture::~Texture() = default;

std::shared_ptr<Surface> Texture::GetSurfaceLevel(uint32_t level) {
  if (level >= levels_.size()) return nullptr;
  if (surfaces_.empty()) surfaces_.resize(levels_.size());
  if (!surfaces_[level]) surfaces_[level] = std::make_unique<Surface>(*this, level);
  // Shares the texture's count: the surface lives exactly as long as its texture.
  return std::shared_ptr<Surface>(shared_from_this(), surfaces_[level].get());
}

PixelBytes& Texture::Storage(uint32_t level) const {
  PixelBytes& bytes = levels_[level].bytes;
  // A render target stays empty, so LevelBytes gives an empty span for it.
  if (bytes.empty() && !IsRenderTarget()) bytes = PixelBytes(levels_[level].layout.Bytes());
  return bytes;
}

std::span<const uint8_t> Texture::LevelBytes(uint32_t level) const {
  const PixelBytes& bytes = Storage(level);
  return {bytes.data(), bytes.size()};
}

bool Texture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
  if (level >= levels_.size() || !locked || IsRenderTarget()) return false;
  const LevelLayout& layout = levels_[level].layout;
  size_t offset = 0;
  if (!LockedRegion(format_, layout, rect, &offset)) return false;
  locked->Pitch = layout.pitch;
  locked->pBits = Storage(level).data() + offset;
  return true;
}

void Texture::UnlockRect(uint32_t level) { dirty = true; }

bool Texture::AdoptLevel(uint32_t level, PixelBytes& bytes) {
  if (level >= levels_.size() || IsRenderTarget() || bytes.size() != levels_[level].layout.Bytes()) return false;
  levels_[level].bytes = std::exchange(bytes, PixelBytes{});
  dirty = true;
  return true;
}

// Holds a plain pointer to the texture: an owning one would form a cycle, as the texture owns its
// surfaces.
Surface::Surface(Texture& texture, uint32_t level)
    : Resource(texture.Usage(), texture.Pool()), texture_(&texture), level_(level) {
  texture_->GetLevelDesc(level_, &desc_);
}

std::shared_ptr<Texture> Surface::OwnerTexture() const {
  return texture_ ? texture_->shared_from_this() : nullptr;
}

Surface::Surface(uint32_t width, uint32_t height, uint32_t usage, D3DFORMAT format)
    : Resource(usage, D3DPOOL_DEFAULT), desc_{format, usage, D3DPOOL_DEFAULT, width, height} {}

D3DSURFACE_DESC Surface::GetDesc() const { return desc_; }

bool Surface::LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
  return texture_ && texture_->LockRect(level_, locked, rect, flags);
}

void Surface::UnlockRect() {
  if (texture_) texture_->UnlockRect(level_);
}

bool Surface::SameAs(const Surface& other) const {
  if (this == &other) return true;
  // Stand-alone surfaces have a null texture_, so two of equal size still count as different.
  return texture_ && texture_ == other.texture_ && level_ == other.level_;
}

bool Buffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (!data) return false;
  // An offset past the end leaves size at 0 and fails the next check: offset 120 in a buffer of
  // 100 bytes gives 120 > 100.
  if (size == 0) size = offset <= bytes_.size() ? uint32_t(bytes_.size() - offset) : 0;
  // Summed in 64 bits, so a large offset and size cannot wrap round and pass.
  if (uint64_t(offset) + size > bytes_.size()) return false;
  *data = bytes_.data() + offset;
  return true;
}

}  // namespace zor::gfx
