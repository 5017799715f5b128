#include "platform/device/device.h"

namespace zor::gfx {

std::unique_ptr<Device> CreateGlDevice(SDL_Window* window) { return nullptr; }

}  // namespace zor::gfx
