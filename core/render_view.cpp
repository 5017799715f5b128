/*
 * Keeps the current render view in a thread-local pointer, null until set.
 */
#include "core/render_view.h"

namespace zor {
namespace {
thread_local RenderView* t_view = nullptr;
}

RenderView* CurrentRenderView() { return t_view; }

void SetCurrentRenderView(RenderView* view) { t_view = view; }

}  // namespace zor
