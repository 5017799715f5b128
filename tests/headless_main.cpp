// Every test program runs headless: SDL's offscreen video driver and its
// dummy audio driver, unless the environment names others. Set before any
// test starts, so it also reaches the player processes the tests start.
// The OpenGL device draws as on a GPU even on Mesa's software rasteriser
// (ZOR_RASTERISER=gpu, unless the environment names another): the pixel
// tests check pictures composed at three times the back buffer. What a
// software rasteriser changes is tested on the recording device.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ZOR_RASTERISER", "gpu", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
