/*
 * Makes the device on a given window and drives it frame by frame through the callbacks.
 * Callbacks, cursor settings and window should be set before CreateDevice, which uses what they
 * stored. A frame first settles whether the device is lost and resets it if so, then moves,
 * renders, presents and advances the clock.
 */
#include "platform/framework/framework.h"

#include <SDL.h>

#include "platform/device/device.h"
#include "platform/window/window.h"

namespace zor {

Framework::Framework() : Framework([](Window& window) { return gfx::CreateGlDevice(window.Handle()); }) {}

Framework::Framework(DeviceFactory factory) : factory_(std::move(factory)) {}

Framework::~Framework() = default;

bool Framework::Init() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void Framework::SetCursorSettings(bool show_in_full_screen, bool clip_in_full_screen) {
  show_cursor_full_screen_ = show_in_full_screen;
  clip_cursor_full_screen_ = clip_in_full_screen;
}

bool Framework::SetWindow(Window* window) {
  window_ = window;
  return window_ != nullptr;
}

bool Framework::CreateDevice(bool windowed) {
  if (!window_) return false;
  DeviceSettings settings;
  settings.windowed = windowed;
  if (callbacks_.device_changing && !callbacks_.device_changing(settings)) return false;
  if (!settings.windowed) {
    if (!window_->SetFullScreen()) return false;
    window_->KeepPointer(show_cursor_full_screen_, clip_cursor_full_screen_);
  }
  device_ = factory_(*window_);
  if (!device_) return false;
  if (SDL_GL_GetCurrentContext()) SDL_GL_SetSwapInterval(settings.wait_for_retrace ? 1 : 0);
  // Short-circuiting fixes the order acceptable, created, reset: the first refusal stops the rest,
  // and an empty callback counts as success.
  const bool ok =
      (!callbacks_.device_acceptable ||
       callbacks_.device_acceptable(device_->GetDeviceCaps(), *device_, settings.windowed)) &&
      (!callbacks_.device_created || callbacks_.device_created(*device_)) &&
      (!callbacks_.device_reset || callbacks_.device_reset(*device_));
  if (!ok) {
    device_.reset();
    return false;
  }
  objects_reset_ = true;
  lost_ = false;
  clock_.Start();
  last_time_ = 0.0;
  return true;
}

bool Framework::IsMinimised() const { return window_ && window_->IsMinimised(); }

// Sets lost_ but never clears it, so a loss lasts until a reset succeeds. With an 800 x 600 back
// buffer, a drawable of 1024 x 768 sets it.
void Framework::NoteLoss() {
  if (loss_requested_) {
    device_->SimulateLoss();
    loss_requested_ = false;
  }
  const PixelSize drawable = window_->DrawableSize();
  if (device_->IsLost() || drawable.width != device_->BackBufferWidth() ||
      drawable.height != device_->BackBufferHeight())
    lost_ = true;
}

bool Framework::ResetDevice() {
  // A failed reset is tried again next frame; objects_reset_ keeps the lost callback from running
  // a second time meanwhile.
  if (objects_reset_ && callbacks_.device_lost) callbacks_.device_lost();
  objects_reset_ = false;
  const PixelSize drawable = window_->DrawableSize();
  if (!device_->Reset(drawable.width, drawable.height)) return false;
  if (callbacks_.device_reset && !callbacks_.device_reset(*device_)) return false;
  objects_reset_ = true;
  lost_ = false;
  return true;
}

void Framework::Render3DEnvironment() {
  if (!device_ || IsMinimised()) return;
  NoteLoss();
  if (lost_ && !ResetDevice()) return;
  const double time = clock_.Time();
  const auto elapsed = static_cast<float>(time - last_time_);
  // Skipped frames return before this, so under the real clock the next frame that runs gets the
  // whole gap as elapsed.
  last_time_ = time;
  if (callbacks_.frame_move) callbacks_.frame_move(time, elapsed);
  if (callbacks_.frame_render) callbacks_.frame_render(*device_, time, elapsed);
  device_->Present();
  clock_.FrameDone();
}

void Framework::RunFrames(int count, double step) {
  clock_.UseFixedStep(step);
  last_time_ = 0.0;
  for (int i = 0; i < count; ++i) Render3DEnvironment();
}

// If RunFrames(3, 0.5) drew every frame, the clock stands at 1.5 and last_time_ at 1.0, so the
// first frame here still gets 0.5 elapsed, whatever the new step.
void Framework::ContinueFrames(int count, double step) {
  clock_.ChangeFixedStep(step);
  for (int i = 0; i < count; ++i) Render3DEnvironment();
}

}  // namespace zor
