#pragma once
#include <string_view>

namespace zor {

// An error message for the user. It always goes to stderr as "caption: text";
// a modal box is shown as well only when a real display is there, so a run
// without one (offscreen or dummy video driver, CI, no DISPLAY) never blocks.
// The box goes, and the call returns, when it is closed or a quit signal
// comes (quit_signals.h); after such a signal no box is shown.
void ShowErrorMessage(std::string_view caption, std::string_view text);

// True when a message box could be seen by someone.
bool HasRealDisplay();

}  // namespace zor
