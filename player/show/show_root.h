#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace zor {

class RenderContext;
class TQ_AudioFile;

// A render object of the current slide as the window's input sees it. Both
// calls take client (back-buffer) pixels. MouseMove answers how strongly the
// object claims the pointer: a positive sum over the slide keeps the cursor
// that an object set (a text link sets the hand). Click answers are ignored.
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  virtual int32_t MouseMove(int32_t x, int32_t y) = 0;
  virtual int32_t Click(int32_t x, int32_t y) = 0;
};

// What the application asks of the project it plays (the slide-show root).
class ShowRoot {
 public:
  virtual ~ShowRoot() = default;
  // Steps the clock, the slide timing, the camera and every render object.
  virtual void Update(float seconds) = 0;
  // Draws the current slide to the back buffer.
  virtual void Render() = 0;
  // Every slide releases the device resources of its objects and renderer.
  virtual void OnLostDevice() = 0;
  // After a reset: the current slide takes its device resources back.
  virtual void OnResetDevice() = 0;
  // Prepares every slide, in order; stops early once the device is
  // interrupted (gfx::Device::Interrupted), the player then ending.
  virtual void PrepareSlides() = 0;
  virtual void SetFitMode(int32_t mode) = 0;
  // Keeps `context` alive as long as the root and makes it current. Without a
  // context the one the root already holds, if any, becomes current again.
  virtual void AttachRenderContext(std::unique_ptr<RenderContext> context) = 0;
  // The current slide's first render list, first to last, or empty when no
  // slide is current. The caller walks this copy, so handlers that switch
  // slides cannot pull the list from under it.
  virtual std::vector<PointerTarget*> PointerTargets() = 0;
  // The music playlist, in playing order; none by default.
  virtual std::vector<TQ_AudioFile*> Playlist() { return {}; }
  // False when no slide can draw anything: the show plays a black screen
  // from start to end. True by default.
  virtual bool CanShowAnything() const { return true; }
};

}  // namespace zor
