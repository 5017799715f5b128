#pragma once
#include <memory>

namespace zor {

class PlayerApp;
class Window;

// The player's entry: argv[1], when given, is the project path (further
// arguments are ignored). Exit code 0 after the window was closed; 1 when no
// display is found and no video driver was named (after a message saying
// so), when the window or the device cannot be made, when the project cannot
// be opened (after the message "Cannot open file: Wrong file format."), or
// when an exception escapes the main loop; 128 + the signal's number when a
// quit signal (quit_signals.h) came at any time, the process then ending by
// that signal as it exits.
int PlayerMain(int argc, char** argv);

// The window sized and titled from the player's string table, hidden. Null
// when it cannot be made.
std::unique_ptr<Window> InitWindow();
// Starts the player on the window: 1 on success, 0 on failure. Any exception
// while starting writes why on stderr (refusal_reason.h), shows the fixed
// message and gives 0; a start the user's quit interrupted gives 1, the
// window left hidden and the quit waiting for the message loop.
int RunPlayer(PlayerApp& app, Window& window, const char* path);
// Handles waiting events, otherwise runs one frame and sleeps 10 ms (50 ms
// more while the device is lost). Returns 0 when the window closes.
int RunMessageLoop(PlayerApp& app);

}  // namespace zor
