/*
 * Makes the player's window and passes later requests on to SDL. Creation runs in a fixed order:
 * the first display is measured, the client size fitted and centred, the OpenGL format requested,
 * and only then is the SDL window made. The Window object owns that SDL window and destroys it;
 * its other methods keep no state and ask or tell SDL each time.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <string>

#include "platform/media/picture_decoder.h"

namespace zor {
namespace {

// SDL reads these attributes when it makes an OpenGL window and its context, so they must be set
// before SDL_CreateWindow.
void RequestGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Alpha is never written to the back buffer, so the compositor must not see any.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

struct UsableArea {
  SDL_Rect rect{0, 0, 0, 0};
  bool known = false;
};

UsableArea FirstDisplayArea() {
  UsableArea a;
  // An empty area counts as unknown even when the query succeeds, because fitting to it would
  // shrink the window to nothing.
  a.known = SDL_GetDisplayUsableBounds(0, &a.rect) == 0 && a.rect.w > 0 && a.rect.h > 0;
  return a;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSpec& spec) {
  const UsableArea area = FirstDisplayArea();
  // When the screen is unknown the configured size stands as it is.
  const PixelSize screen = area.known ? PixelSize{area.rect.w, area.rect.h} : spec.client;
  const PixelSize client = FitClientToScreen(spec.client, screen);
  // An 800x600 client on a 1920x1040 area gets the corner (560, 220). That is relative to the
  // area, whose own origin is added below because a desktop panel can shift it. With an unknown
  // screen the corner is (0, 0).
  const PixelSize corner = CentreOn(client, screen);

  RequestGlAttributes();
  const std::string title = ToUtf8(spec.title);
  SDL_Window* w =
      SDL_CreateWindow(title.c_str(), area.rect.x + corner.width, area.rect.y + corner.height,
                       client.width, client.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return nullptr;
  return std::unique_ptr<Window>(new Window(w));
}

Window::~Window() { SDL_DestroyWindow(window_); }

PixelSize Window::DrawableSize() const {
  PixelSize s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

void Window::SetIcon(std::span<const uint8_t> picture) {
  std::optional<Image> icon = DecodePicture(picture);
  if (!icon || !IsArgbLayout(icon->format)) return;
  // The surface borrows the pixels of `icon` without copying them, so `icon` must outlive it.
  // SDL_SetWindowIcon takes its own copy, which is why the surface can be freed right after.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon->bits.data(), static_cast<int>(icon->width),
                                                      static_cast<int>(icon->height), 32,
                                                      static_cast<int>(icon->Pitch()),
                                                      icon->format == PixelFormat::X8R8G8B8
                                                          ? SDL_PIXELFORMAT_RGB888
                                                          : SDL_PIXELFORMAT_ARGB8888);
  if (s) {
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }
}

bool Window::SetFullScreen() {
  return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void Window::Show() { SDL_ShowWindow(window_); }

bool Window::IsShown() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

bool Window::IsMinimised() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::KeepPointer(bool show, bool clip) {
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  SDL_SetWindowGrab(window_, clip ? SDL_TRUE : SDL_FALSE);
}

}  // namespace zor
