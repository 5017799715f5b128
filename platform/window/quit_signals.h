#pragma once

namespace zor {

// The signals that ask the player to end: SIGHUP (its terminal closed),
// SIGINT (Ctrl+C), SIGQUIT and SIGTERM. Each is only recorded when it comes;
// the player notices it where it waits or works (its window's events, a long
// frame, a long load, the error box) and ends the way a closed window ends
// it, its temporary folder removed. Then, at the very end of the process's
// exit, the signal is raised again with its default action, so that the
// parent sees the player ended by that signal (a shell loop stops at Ctrl+C,
// and its $? reads 128 + the signal's number). A signal ignored when the
// player starts (nohup ignores SIGHUP, a background job of a script SIGINT
// and SIGQUIT) stays ignored. Installed before SDL starts, which then keeps
// its own handlers out. A process the player forks (SDL's message box is
// one) ends with the player.
void CatchQuitSignals();

// The first of those signals that came, 0 while none did.
int QuitSignal();

// The exit code for a run that a signal ended (128 + its number), or `code`
// when none came. A process that cannot be ended by the signal again exits
// with it.
int ExitCodeAfterSignals(int code);

}  // namespace zor
