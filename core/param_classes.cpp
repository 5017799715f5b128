/*
 * Gathers parameter class registration into one call: graphs first, then timelines, then chrono
 * controls.
 */
#include "core/param_classes.h"

#include "core/chrono/chrono_ctrl.h"
#include "core/graphs/value_graph.h"
#include "core/timing/timeline.h"

namespace zor {

void RegisterParameterClasses() {
  RegisterGraphClasses();
  RegisterTimelineClasses();
  RegisterChronoClasses();
}

}  // namespace zor
