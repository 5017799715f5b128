#pragma once
#include <cstdint>

#include "core/io/registry.h"
#include "core/io/stored_item.h"
#include "core/safe_ptr.h"

namespace zor {

class ZOR_RenderObj;
class RenderTarget;
using RenderObjList = SafePtrVector<ZOR_RenderObj>;

// What a slide and the show ask of the renderer that draws a slide: the
// background picture through the camera, the objects back to front, the bars
// beside the fitted picture and the black transition quad. Every slide
// renderer class derives from it and is read through its registry.
class SlideRenderer : public TQ_IOF_Item {
 public:
  virtual void CreateDeviceObjects() = 0;
  // Maps the picture onto the rectangle (0, 0)-(width, height).
  virtual void MapPicture(float width, float height) = 0;
  virtual void SetFitMode(int32_t mode) = 0;
  // Starts (or stops) the camera motion from its beginning.
  virtual void SetCameraActive(bool active) = 0;
  virtual void UpdateCamera(float seconds) = 0;
  virtual void OnResetDevice() = 0;
  virtual void OnLostDevice() = 0;
  virtual void PopView() = 0;
  // True when the renderer needs an off-screen pass of its own.
  virtual bool NeedsPass() const = 0;
  virtual void BeginFrame() = 0;
  virtual void DrawBackground(RenderTarget* target) = 0;
  // Draws `list` from the last entry to the first, switching passes as the
  // objects ask.
  virtual void RenderObjects(const RenderObjList& list, int32_t passes) = 0;
  // Moves on to the next off-screen pass.
  virtual void SwitchPass(int32_t& counter, bool flag) = 0;
  virtual void DrawBorders(RenderTarget* target) = 0;
  // A back-buffer-covering black quad with the given alpha (0..1).
  virtual void DrawTransition(float alpha) = 0;
};

using SlideRendererReader = IOF_Virtual_ReaderII<SlideRenderer>;

}  // namespace zor
