#pragma once
// Seed projects played as the player would: the tests that write the fuzz
// seeds of fuzz/corpus/project/ load each one through the loader, prepare its
// slides and play a few frames on a recording device. Run a test with
// ZOR_WRITE_SEEDS=<folder> to have its seeds written there. Header only: its
// users link the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/render/vertex_layouts.h"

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

// The vertices of one sprite draw that show (alpha above 0), in the order drawn.
inline std::vector<SpriteVertex> ShownSpriteVertices(const gfx::RecordedDraw& d) {
  std::vector<SpriteVertex> shown;
  if (d.state.fvf != SpriteVertex::kFvf) return shown;
  const auto* v = reinterpret_cast<const SpriteVertex*>(d.vertices.data());
  const size_t held = d.vertices.size() / sizeof(SpriteVertex);
  auto take = [&](size_t i) {
    if (i < held && (v[i].colour >> 24) != 0) shown.push_back(v[i]);
  };
  if (d.call.indices) {
    for (uint16_t i : d.indices) take(i);
  } else {
    for (uint32_t k = 0; k < gfx::VertexCountOf(d.call.type, d.call.primitive_count); ++k) take(k);
  }
  return shown;
}

// A rectangle in slide coordinates, left-top and right-bottom.
struct SlideBox {
  float left, top, right, bottom;
};

// What the sprite draws of `device` show: their visible vertices, how many lie
// outside `where` (by more than half a pixel) and how many carry `rgb`, and the
// widest and tallest span of one draw.
struct ShownSprites {
  size_t vertices = 0, outside = 0, inRgb = 0;
  float widest = 0, tallest = 0;
};
inline ShownSprites ShownSpritesOf(const gfx::RecordingDevice& device, const SlideBox& where, uint32_t rgb) {
  constexpr float kSlack = 0.5f;
  ShownSprites seen;
  for (const gfx::RecordedDraw& d : device.Draws()) {
    const std::vector<SpriteVertex> shown = ShownSpriteVertices(d);
    if (shown.empty()) continue;
    float left = shown[0].x, right = left, top = shown[0].y, bottom = top;
    for (const SpriteVertex& v : shown) {
      seen.inRgb += (v.colour & 0xFFFFFF) == rgb;
      seen.outside += v.x < where.left - kSlack || v.x > where.right + kSlack || v.y < where.top - kSlack ||
                      v.y > where.bottom + kSlack;
      left = std::min(left, v.x), right = std::max(right, v.x);
      top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
    seen.vertices += shown.size();
    seen.widest = std::max(seen.widest, right - left), seen.tallest = std::max(seen.tallest, bottom - top);
  }
  return seen;
}

// What a viewer must see of a seed: visible vertices in `rgb`, none outside
// `where`, and a draw that spans more than a point each way.
inline void ExpectShownWithin(const gfx::RecordingDevice& device, const SlideBox& where, uint32_t rgb) {
  const ShownSprites seen = ShownSpritesOf(device, where, rgb);
  EXPECT_GT(seen.inRgb, 0u) << "no visible vertex in the colour the settings imply";
  EXPECT_EQ(seen.outside, 0u) << "visible vertices outside the settings' box";
  EXPECT_GE(seen.widest, 1.0f) << "no draw spans a pixel across";
  EXPECT_GE(seen.tallest, 1.0f) << "no draw spans a pixel down";
}

}  // namespace zor::test
