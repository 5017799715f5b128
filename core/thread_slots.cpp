/*
 * Keeps three thread-local pointers, each with a getter and a setter that replaces it. A thread
 * that has set nothing reads null, and a value set on one thread is not seen on another.
 */
#include "core/thread_slots.h"

namespace zor {
namespace {

thread_local RenderContext* t_render_context = nullptr;
thread_local ChronoClock* t_chrono_clock = nullptr;
thread_local TQ_DocResManager* t_document = nullptr;

}  // namespace

RenderContext* CurrentRenderContext() { return t_render_context; }
void SetCurrentRenderContext(RenderContext* context) { t_render_context = context; }

ChronoClock* CurrentChronoClock() { return t_chrono_clock; }
void SetCurrentChronoClock(ChronoClock* clock) { t_chrono_clock = clock; }

TQ_DocResManager* CurrentDocument() { return t_document; }
void SetCurrentDocument(TQ_DocResManager* document) { t_document = document; }

}  // namespace zor
