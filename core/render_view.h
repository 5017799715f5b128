#pragma once
#include "core/math/types.h"
#include "core/thread_slot.h"

namespace zor {

// What parameters need of the scene being drawn: the inverse of its view
// matrix, to take a screen point back into picture space for hit tests. The
// scene layer's render context implements it and installs itself here
// whenever it becomes the current context.
class RenderView {
 public:
  virtual ~RenderView() = default;
  virtual Matrix InverseView() const = 0;
};

// The render view of this thread, or null.
inline RenderView* CurrentRenderView() { return ThreadSlot<RenderView>::Get(); }
inline void SetCurrentRenderView(RenderView* view) { ThreadSlot<RenderView>::Set(view); }

}  // namespace zor
