#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/framework/app_clock.h"

namespace zor {

class Window;

namespace gfx {
class Device;
struct D3DCAPS9;
}  // namespace gfx

// How the device is to be made; the device-changing callback may adjust it.
struct DeviceSettings {
  bool windowed = true;
  bool multithreaded = false;     // recorded only: everything runs on one thread
  bool discard_swap = false;      // the back buffer's contents after Present are undefined
  bool wait_for_retrace = false;  // presentation interval one
};

// The device and frame callbacks. Empty ones are skipped. The created and
// reset callbacks answer false for failure.
struct FrameworkCallbacks {
  std::function<void(double time, float elapsed)> frame_move;
  std::function<bool(gfx::Device&)> device_created;
  std::function<void(gfx::Device&, double time, float elapsed)> frame_render;
  std::function<bool(DeviceSettings&)> device_changing;
  std::function<bool(gfx::Device&)> device_reset;
  std::function<void()> device_lost;
  std::function<bool(const gfx::D3DCAPS9&, const gfx::Device&, bool windowed)> device_acceptable;
};

// The application framework around the device: it makes the device on the
// player's window, keeps the application clock and runs one frame at a time
// (frame move, render, present). A change of the drawable size, a device that
// reports itself lost, or a test's request makes the device lost; the next
// frame then runs the lost callback, resets the device to the drawable size
// and runs the reset callback, in that order, before it moves and draws.
// The framework never handles the window's events.
class Framework {
 public:
  using DeviceFactory = std::function<std::unique_ptr<gfx::Device>(Window&)>;

  // The default factory makes an OpenGL device on the window.
  Framework();
  explicit Framework(DeviceFactory factory);
  ~Framework();
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

  void SetCallbacks(FrameworkCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  // False when SDL's video subsystem is not running.
  bool Init();
  // In full screen: whether the pointer shows and whether it stays inside the window.
  void SetCursorSettings(bool show_in_full_screen, bool clip_in_full_screen);
  // The one window that is focus and device window in both modes. False for null.
  bool SetWindow(Window* window);
  // Makes the device (full screen unless `windowed`), runs the created and
  // reset callbacks and starts the clock. False when any step fails; the
  // framework then holds no device.
  bool CreateDevice(bool windowed);

  // One frame: a pending reset first, then frame move, render and present.
  // Nothing runs while the window is minimised or the device cannot be reset.
  void Render3DEnvironment();
  bool IsDeviceLost() const { return lost_; }
  bool IsMinimised() const;

  gfx::Device* GetDevice() const { return device_.get(); }
  double Time() const { return clock_.Time(); }

  // Test hooks: make the device lost as a driver would; run `count` frames,
  // the clock starting at 0 and advancing by `step` seconds per frame.
  void RequestDeviceLoss() { loss_requested_ = true; }
  void RunFrames(int count, double step);
  // After RunFrames: runs `count` more frames, the clock going on from where
  // it stands by `step` per frame.
  void ContinueFrames(int count, double step);

 private:
  bool ResetDevice();
  void NoteLoss();

  DeviceFactory factory_;
  FrameworkCallbacks callbacks_;
  Window* window_ = nullptr;
  std::unique_ptr<gfx::Device> device_;
  AppClock clock_;
  double last_time_ = 0.0;
  bool show_cursor_full_screen_ = true;
  bool clip_cursor_full_screen_ = false;
  bool lost_ = false;
  bool loss_requested_ = false;
  bool objects_reset_ = false;  // the reset callback ran since the last lost callback
};

}  // namespace zor
