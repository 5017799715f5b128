// The player tests run headless: SDL's dummy audio driver unless the
// environment names another. (ctest's environment list reaches the tests
// with only its first entry, the video driver.) Set before any test starts,
// so it also reaches the player processes the tests start.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool kHeadlessAudio = [] { return setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();

}  // namespace
