#pragma once
// What the slide renderer asks of each render object it walks.
#include <cstdint>
#include <memory>
#include <vector>

namespace zor {

class TQ_2D_Light;

class SlideDrawItem {
 public:
  virtual ~SlideDrawItem() = default;
  // Group objects append their members and answer true.
  virtual bool ExpandIntoDrawList(std::vector<SlideDrawItem*>& drawList) { return false; }
  virtual bool IsActive() const = 0;
  // Reads the picture composed so far (GetCurrentTarget).
  virtual bool ReadsComposedBackground() const = 0;
  // Off-screen passes this object needs in a frame.
  virtual int32_t NeedsPass() const = 0;
  // Feeds the next object's composed background.
  virtual bool SetsPassFlag() const { return false; }
  // Whether Render, reading the composed background, first draws the screen
  // quad whole and opaque, in the place the renderer would lay the composed
  // frame before it: the frame's last pass then need not lay it there.
  virtual bool RedrawsWholeFrame() const { return false; }
  // Depth percent of the stored object: 100 lies on the picture.
  virtual uint32_t DepthPercent() const = 0;
  virtual void Render(TQ_2D_Light& renderer, int32_t& passCount) = 0;
  // Makes, while the slide before plays, the off-screen targets that the
  // first Render would otherwise make (and has the device take them), through
  // the code that Render makes them with, so that Render finds them made.
  virtual void PrepareAhead() {}
  // Whether Render may run ahead under the device's rehearsal (which writes
  // no pixel), so that the device builds what the first real draw needs:
  // only where drawing moves nothing on that a later frame reads (no random
  // numbers drawn, no counters, times, flags, canvases or buffers changed).
  virtual bool CanRehearse() const { return false; }
  // For an object that cannot be rehearsed, because its draws move it on or
  // because it has nothing to draw before its first steps (particles): a
  // twin made afresh from its stored form and played `seconds` into its
  // slide, whose draws are rehearsed in its place, then dropped; null where
  // the object has none. The twin may draw random numbers and set the
  // parameters of shared effects: the caller puts both back.
  virtual std::unique_ptr<SlideDrawItem> StandIn(float seconds) const { return nullptr; }
};

}  // namespace zor
