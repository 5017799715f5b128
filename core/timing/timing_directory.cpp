/*
 * Keeps a separate directory pointer for each thread, null until that thread sets one.
 */
#include "core/timing/timing_directory.h"

namespace zor {
namespace {
thread_local TimingDirectory* t_directory = nullptr;
}

TimingDirectory* CurrentTimingDirectory() { return t_directory; }

void SetCurrentTimingDirectory(TimingDirectory* directory) { t_directory = directory; }

}  // namespace zor
