#pragma once
#include "core/thread_slot.h"

namespace zor {

class RenderContext;
class TQ_DocResManager;

// The per-thread slots through which drawing and loading code reaches the
// current scene state without passing it along. Everything runs on one
// thread, so in practice they are globals; they never own what they point to.
//   A: the render context of the scene being drawn,
//   B: the clock that steps every time-shaping control (core/chrono/chrono_clock.h),
//   C: the current document store, from which file links resolve.
inline RenderContext* CurrentRenderContext() { return ThreadSlot<RenderContext>::Get(); }
inline void SetCurrentRenderContext(RenderContext* context) { ThreadSlot<RenderContext>::Set(context); }

inline TQ_DocResManager* CurrentDocument() { return ThreadSlot<TQ_DocResManager>::Get(); }
inline void SetCurrentDocument(TQ_DocResManager* document) { ThreadSlot<TQ_DocResManager>::Set(document); }

}  // namespace zor
