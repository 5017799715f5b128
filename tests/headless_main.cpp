// Every test program runs headless: SDL's offscreen video driver and its
// dummy audio driver, unless the environment names others. Set before any
// test starts, so it also reaches the player processes the tests start.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
