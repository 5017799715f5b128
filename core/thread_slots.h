#pragma once

namespace zor {

class RenderContext;
class ChronoClock;
class TQ_DocResManager;

// The three per-thread slots through which drawing and loading code reaches
// the current scene state without passing it along. Everything runs on one
// thread, so in practice they are globals; they never own what they point to.
//   A: the render context of the scene being drawn,
//   B: the clock that steps every time-shaping control,
//   C: the current document store, from which file links resolve.
RenderContext* CurrentRenderContext();
void SetCurrentRenderContext(RenderContext* context);

ChronoClock* CurrentChronoClock();
void SetCurrentChronoClock(ChronoClock* clock);

TQ_DocResManager* CurrentDocument();
void SetCurrentDocument(TQ_DocResManager* document);

}  // namespace zor
