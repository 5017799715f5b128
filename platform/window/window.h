#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/window/window_size.h"

struct SDL_Window;

namespace zor {

// The player's one window: a caption with a close box, no sizing border,
// OpenGL-capable (3.3 core, no alpha in the default framebuffer), created
// hidden and centred on the usable area of the first display with its client
// area fitted to that area. SDL's video subsystem must be initialised.
class Window {
 public:
  // Null when SDL cannot make the window.
  static std::unique_ptr<Window> Create(const WindowSpec& spec);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Handle() const { return window_; }
  // Drawable pixels: the size the back buffer must have.
  PixelSize DrawableSize() const;

  // A PNG picture; anything that does not decode is ignored.
  void SetIcon(std::span<const uint8_t> picture);
  // Full screen at the desktop's resolution.
  bool SetFullScreen();
  // Whether the pointer shows over the window and is kept inside it.
  void KeepPointer(bool show, bool clip);
  void Show();
  bool IsShown() const;
  bool IsMinimised() const;

 private:
  explicit Window(SDL_Window* w) : window_(w) {}
  SDL_Window* window_;
};

}  // namespace zor
