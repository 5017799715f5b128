#pragma once
// The OpenGL device without its rehearsals, made as the player makes its
// device: a first frame makes what it draws with itself.
#include <SDL.h>

#include <functional>
#include <memory>

#include "platform/device/gl/gl_device.h"
#include "platform/window/window.h"

namespace zor::test {

class UnrehearsedGlDevice : public gfx::GlDevice {
 public:
  using GlDevice::GlDevice;
  void Rehearse(const std::function<void()>&) override {}
};

// An OpenGL device of class D (a GlDevice) on a context of its own, made as
// the player makes its device; null where no context can be made.
template <class D>
std::unique_ptr<gfx::Device> MakeGlDeviceOf(Window& window) {
  SDL_GLContext context = gfx::CreateGlContext(window.Handle());
  if (!context) return nullptr;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window.Handle(), &width, &height);
  return std::make_unique<D>(window.Handle(), context, width, height);
}

inline std::unique_ptr<gfx::Device> MakeUnrehearsedDevice(Window& window) {
  return MakeGlDeviceOf<UnrehearsedGlDevice>(window);
}

}  // namespace zor::test
