#pragma once
// Seed projects played as the player would: the tests that write the fuzz
// seeds of fuzz/corpus/project/ load each one through the loader, prepare its
// slides and play a few frames on a recording device. Run a test with
// ZOR_WRITE_SEEDS=<folder> to have its seeds written there. Header only: its
// users link the player.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"

namespace zor::test {

// `bytes` as the seed file `name` when ZOR_WRITE_SEEDS names a folder.
inline void WriteSeedIfAsked(const std::string& name, const std::string& bytes) {
  if (const char* folder = std::getenv("ZOR_WRITE_SEEDS"))
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Writes the seed when asked, loads it, prepares its slides (fit mode 1) and
// plays it at `times` with `device`'s log cleared first; the loaded show, or
// null (with a test failure) when it does not load.
inline std::unique_ptr<ShowRoot> PlaySeed(const std::string& name, const std::string& bytes,
                                          gfx::RecordingDevice& device,
                                          std::initializer_list<float> times = {0.0f, 0.5f, 1.0f, 3.0f}) {
  WriteSeedIfAsked(name, bytes);
  std::unique_ptr<ShowRoot> root = LoadProjectBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  EXPECT_TRUE(root) << name << " did not load";
  if (!root) return root;
  root->PrepareSlides();
  root->SetFitMode(1);
  device.ClearLog();
  for (float t : times) {
    root->Update(t);
    root->Render();
  }
  return root;
}

// The quads (two triangles each) `device` drew with vertices of format `fvf`.
inline int64_t DrawnQuads(const gfx::RecordingDevice& device, uint32_t fvf) {
  int64_t quads = 0;
  for (const gfx::RecordedDraw& d : device.Draws())
    if (d.state.fvf == fvf) quads += d.call.primitive_count / 2;
  return quads;
}

}  // namespace zor::test
