#pragma once
// OpenGL objects behind device resources: textures, buffers and depth
// renderbuffers, each made on first use and refreshed when the resource's
// system copy has changed. An object made by another (or a destroyed)
// context is replaced.
#include <epoxy/gl.h>

#include <memory>

#include "platform/device/resource.h"

namespace zor::gfx {

// Lives exactly as long as one GL context; objects hold it weakly.
struct GlContextLife {};
using GlContext = std::shared_ptr<GlContextLife>;

class GlName : public GpuObject {
 public:
  using Deleter = void (*)(GLuint);
  GlName(GLuint name, Deleter deleter, const GlContext& context)
      : name_(name), serial_(++made_), deleter_(deleter), context_(context) {}
  ~GlName() override;
  GLuint Name() const { return name_; }
  // Unique over the run: GL hands a deleted object's name to the next one.
  uint64_t Serial() const { return serial_; }
  bool MadeBy(const GlContext& context) const { return context_.lock() == context; }

 private:
  static inline uint64_t made_ = 0;
  GLuint name_;
  uint64_t serial_;
  Deleter deleter_;
  std::weak_ptr<GlContextLife> context_;
};

// Binds nothing afterwards except the texture on the active unit.
GLuint TextureName(const Texture& texture, const GlContext& context);
// The GL buffer of `buffer`, uploaded again when it is dirty; bound to `target`.
const GlName& BufferName(const Buffer& buffer, GLenum target, const GlContext& context);
// The colour texture of a stand-alone render-target surface (the back buffer).
GLuint SurfaceTextureName(const Surface& surface, const GlContext& context);
GLuint DepthRenderbufferName(const Surface& surface, const GlContext& context);

}  // namespace zor::gfx
