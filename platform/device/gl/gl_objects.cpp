/*
 * Finds or makes the GL object for a texture, buffer or surface. Current looks in the resource's
 * gpu slot; when that holds nothing usable in this context, a new object is generated and stored
 * there as a GlName, which owns it. Textures and buffers then go by their dirty flag, which
 * decides whether the system bytes are sent. The GL calls act on whichever context is current, so
 * that must be the one passed in.
 */
#include "platform/device/gl/gl_objects.h"

#include "platform/media/dxt_blocks.h"

namespace zor::gfx {

namespace {

struct GlFormat {
  D3DFORMAT format;
  GLint internal;
  GLenum layout, type;
  GLint swizzle[4];
};

// How each texture format is stored and what a lookup returns, as in Direct3D 9:
// X8R8G8B8 reads alpha 1, A8 reads (0, 0, 0, a), V8U8 and V16U16 read (u, v, 1, 1).
constexpr GlFormat kFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    {D3DFMT_V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}},
    {D3DFMT_V16U16, GL_RG16_SNORM, GL_RG, GL_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}},
    {D3DFMT_DXT1, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
};

// A format without a row falls back to the first one, A8R8G8B8.
const GlFormat& FormatOf(D3DFORMAT format) {
  for (const GlFormat& f : kFormats)
    if (f.format == format) return f;
  return kFormats[0];
}

void DeleteTexture(GLuint n) { glDeleteTextures(1, &n); }
void DeleteBuffer(GLuint n) { glDeleteBuffers(1, &n); }
void DeleteRenderbuffer(GLuint n) { glDeleteRenderbuffers(1, &n); }

// The object already attached to `resource` by this context, or null.
const GlName* Current(const Resource& resource, const GlContext& context) {
  auto* name = dynamic_cast<const GlName*>(resource.gpu.get());
  return name && name->MadeBy(context) ? name : nullptr;
}

void UploadLevels(const Texture& t, const GlFormat& f) {
  // Rows are read with no padding: an A8 row 5 texels wide takes 5 bytes, where GL's default
  // alignment of 4 would step 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (uint32_t level = 0; level < t.LevelCount(); ++level) {
    const LevelLayout& l = t.Layout(level);
    const std::span<const uint8_t> bytes = t.LevelBytes(level);
    if (t.Format() == D3DFMT_DXT1) {
      Image argb = Image::Make(PixelFormat::A8R8G8B8, l.width, l.height);
      // The pitch counts whole 4 by 4 blocks, rounded up: a width of 10 gives 13 / 4 = 3 blocks of
      // 8 bytes, 24 in all.
      DecodeDxtImage(DxtKind::Dxt1, bytes.data(), size_t((l.width + 3) / 4) * DxtBlockBytes(DxtKind::Dxt1), argb);
      glTexImage2D(GL_TEXTURE_2D, GLint(level), f.internal, GLsizei(l.width), GLsizei(l.height), 0,
                   f.layout, f.type, argb.bits.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, GLint(level), f.internal, GLsizei(l.width), GLsizei(l.height), 0,
                   f.layout, f.type, bytes.data());
    }
  }
}

}  // namespace

GlName::~GlName() {
  // A destroyed context took its objects with it, and the same number may name something else in
  // the context now current.
  if (!context_.expired()) deleter_(name_);
}

GLuint TextureName(const Texture& texture, const GlContext& context) {
  const GlName* name = Current(texture, context);
  const GlFormat& f = FormatOf(texture.Format());
  if (!name) {
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    // Without this limit GL expects a chain down to 1 by 1, and a texture with fewer levels is
    // incomplete under a mipmapping filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(texture.LevelCount() - 1));
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    if (texture.IsRenderTarget()) {
      for (uint32_t level = 0; level < texture.LevelCount(); ++level) {
        const LevelLayout& l = texture.Layout(level);
        glTexImage2D(GL_TEXTURE_2D, GLint(level), f.internal, GLsizei(l.width), GLsizei(l.height),
                     0, f.layout, f.type, nullptr);
      }
    }
    texture.gpu = std::make_unique<GlName>(n, DeleteTexture, context);
    // A render target starts with storage and nothing to send; any other texture needs its bytes
    // now, even if an upload to an earlier context cleared the flag.
    texture.dirty = !texture.IsRenderTarget();
    name = static_cast<const GlName*>(texture.gpu.get());
  } else {
    glBindTexture(GL_TEXTURE_2D, name->Name());
  }
  if (texture.dirty) {
    UploadLevels(texture, f);
    texture.dirty = false;
  }
  return name->Name();
}

const GlName& BufferName(const Buffer& buffer, GLenum target, const GlContext& context) {
  const GlName* name = Current(buffer, context);
  if (!name) {
    GLuint n = 0;
    glGenBuffers(1, &n);
    buffer.gpu = std::make_unique<GlName>(n, DeleteBuffer, context);
    // The new buffer has no storage yet, so the upload below must run whatever the flag said.
    buffer.dirty = true;
    name = static_cast<const GlName*>(buffer.gpu.get());
  }
  glBindBuffer(target, name->Name());
  if (buffer.dirty) {
    glBufferData(target, GLsizeiptr(buffer.Bytes().size()), buffer.Bytes().data(), GL_STATIC_DRAW);
    buffer.dirty = false;
  }
  return *name;
}

GLuint SurfaceTextureName(const Surface& surface, const GlContext& context) {
  if (surface.OwnerTexture()) return TextureName(*surface.OwnerTexture(), context);
  // A name found here is returned without a bind, unlike on the other two ways out, so callers
  // can't rely on the binding.
  if (const GlName* name = Current(surface, context)) return name->Name();
  const D3DSURFACE_DESC d = surface.GetDesc();
  GLuint n = 0;
  glGenTextures(1, &n);
  glBindTexture(GL_TEXTURE_2D, n);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(d.Width), GLsizei(d.Height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  surface.gpu = std::make_unique<GlName>(n, DeleteTexture, context);
  return n;
}

GLuint DepthRenderbufferName(const Surface& surface, const GlContext& context) {
  if (const GlName* name = Current(surface, context)) return name->Name();
  const D3DSURFACE_DESC d = surface.GetDesc();
  GLuint n = 0;
  glGenRenderbuffers(1, &n);
  glBindRenderbuffer(GL_RENDERBUFFER, n);
  // The storage is 24-bit depth with 8-bit stencil, whatever format the surface describes.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(d.Width), GLsizei(d.Height));
  surface.gpu = std::make_unique<GlName>(n, DeleteRenderbuffer, context);
  return n;
}

}  // namespace zor::gfx
