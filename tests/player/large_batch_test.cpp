// Batches past what 16-bit indices address, drawn through the splitting draw
// service on the recording device: every triangle drawn once, in order, from
// the vertices it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "player/render/mesh_buffers.h"
#include "player/render/slide_renderer.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

using Triangle = std::array<uint32_t, 3>;

// Vertices whose colour word is their own number, so a drawn triangle shows
// which vertices it was made of.
std::vector<WorldColoredVertex> Numbered(uint32_t count) {
  std::vector<WorldColoredVertex> v(count);
  for (uint32_t i = 0; i < count; ++i) v[i] = {float(i % 1000), float(i / 1000), 0, i};
  return v;
}

std::vector<Triangle> QuadTriangles(uint32_t quads) {
  std::vector<Triangle> out;
  for (uint32_t q = 0; q < quads; ++q) {
    out.push_back({4 * q, 4 * q + 1, 4 * q + 2});
    out.push_back({4 * q + 2, 4 * q + 1, 4 * q + 3});
  }
  return out;
}

std::vector<uint32_t> Flat(const std::vector<Triangle>& triangles) {
  std::vector<uint32_t> out;
  for (const Triangle& t : triangles) out.insert(out.end(), t.begin(), t.end());
  return out;
}

// Empty when the lists agree, else where they part.
std::string Difference(const std::vector<Triangle>& got, const std::vector<Triangle>& want) {
  const size_t n = std::min(got.size(), want.size());
  for (size_t i = 0; i < n; ++i) {
    if (got[i] != want[i])
      return "triangle " + std::to_string(i) + " drawn as " + std::to_string(got[i][0]) + " " +
             std::to_string(got[i][1]) + " " + std::to_string(got[i][2]);
  }
  if (got.size() != want.size())
    return std::to_string(got.size()) + " triangles drawn of " + std::to_string(want.size());
  return "";
}

class LargeBatchTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    Device().BeginScene();
  }

  // The triangles of every recorded draw as vertex numbers, after checking
  // that each draw is one 16-bit triangle list within the limit.
  std::vector<Triangle> Drawn() {
    std::vector<Triangle> out;
    for (const gfx::RecordedDraw& d : Device().Draws()) {
      EXPECT_EQ(d.call.type, gfx::D3DPT_TRIANGLELIST);
      EXPECT_LE(d.call.vertex_count, 65536u);
      EXPECT_EQ(d.state.fvf, WorldColoredVertex::kFvf);
      const auto* v = reinterpret_cast<const WorldColoredVertex*>(d.vertices.data());
      for (size_t i = 0; i + 3 <= d.indices.size(); i += 3)
        out.push_back({v[d.indices[i]].colour, v[d.indices[i + 1]].colour, v[d.indices[i + 2]].colour});
    }
    return out;
  }

  TQ_2D_Light renderer_;
};

TEST_F(LargeBatchTest, EveryTriangleIsDrawnOnceInOrderWithinTheLimit) {
  struct Case {
    std::string name;
    uint32_t vertexCount;
    std::vector<Triangle> triangles;  // empty: a quad batch
    size_t draws;
  };
  std::vector<Case> cases;
  for (auto [count, draws] : {std::pair{65532u, 1u}, {65536u, 1u}, {65540u, 2u}})
    cases.push_back({"quads " + std::to_string(count), count, {}, draws});
  // Triangles over neighbouring vertices, as a ribbon's are.
  for (auto [count, draws] : {std::pair{65535u, 1u}, {65536u, 1u}, {65537u, 2u}}) {
    std::vector<Triangle> strip;
    for (uint32_t i = 0; i + 2 < count; ++i) strip.push_back({i, i + 1, i + 2});
    cases.push_back({"strip " + std::to_string(count), count, strip, draws});
  }
  // Each triangle's corners 70 000 vertices apart: no window holds one.
  std::vector<Triangle> far;
  for (uint32_t i = 0; i < 70000; ++i) far.push_back({i, i + 70000, i + 140000});
  cases.push_back({"far corners", 210000, far, 4});  // 21 845 triangles a draw
  // Quads drawn in a shuffled order (as depth-sorted particles are): every
  // triangle is local, its neighbours in the list are not.
  std::vector<Triangle> sorted;
  const std::vector<Triangle> quads = QuadTriangles(40000);
  for (uint32_t i = 0; i < 40000; ++i) {
    const uint32_t q = i * 7919 % 40000;
    sorted.push_back(quads[2 * q]);
    sorted.push_back(quads[2 * q + 1]);
  }
  cases.push_back({"shuffled quads", 160000, sorted, 3});  // 16 384 quads a draw

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device().ClearLog();
    const std::vector<WorldColoredVertex> vertices = Numbered(c.vertexCount);
    const std::vector<uint32_t> indices = Flat(c.triangles);
    renderer_.DrawLargeBatch(LargeBatch::Of<WorldColoredVertex>(vertices, indices), nullptr);
    EXPECT_EQ(Device().Draws().size(), c.draws);
    const std::vector<Triangle> expected = c.triangles.empty() ? QuadTriangles(c.vertexCount / 4) : c.triangles;
    EXPECT_EQ(Difference(Drawn(), expected), "");
  }
}

TEST_F(LargeBatchTest, EachPassDrawsTheWholeBatchWithItsOverrides) {
  const std::vector<WorldColoredVertex> vertices = Numbered(65540);
  RecordingEffect effect(2);
  effect.onBeginPass = [this] { Device().SetRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA); };
  renderer_.passState = TQ_2D_Light::PassFreshTarget;
  renderer_.DrawLargeBatch(LargeBatch::Of<WorldColoredVertex>(vertices), &effect);
  ASSERT_EQ(Device().Draws().size(), 4u);
  for (const gfx::RecordedDraw& d : Device().Draws()) {
    EXPECT_EQ(d.state.render[gfx::D3DRS_SRCBLEND], gfx::D3DBLEND_ONE);
    EXPECT_EQ(d.state.render[gfx::D3DRS_DESTBLEND], gfx::D3DBLEND_ZERO);
  }
  std::vector<Triangle> twice = QuadTriangles(65540 / 4);
  twice.insert(twice.end(), twice.begin(), twice.end());
  EXPECT_EQ(Difference(Drawn(), twice), "");

  // A batch that leaves blending to its effect's passes keeps what they set.
  LargeBatch own = LargeBatch::Of<WorldColoredVertex>(vertices);
  own.passOverrides = false;
  renderer_.DrawLargeBatch(own, &effect);
  ASSERT_EQ(Device().Draws().size(), 8u);
  EXPECT_EQ(Device().Draws()[7].state.render[gfx::D3DRS_SRCBLEND], gfx::D3DBLEND_SRCALPHA);
}

TEST_F(LargeBatchTest, ATriangleNamingAVertexTheBatchLacksIsNotDrawn) {
  const std::vector<WorldColoredVertex> vertices = Numbered(8);
  const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 8, 5, 6, 7, 1, 2};  // one past the end, two extra
  renderer_.DrawLargeBatch(LargeBatch::Of<WorldColoredVertex>(vertices, indices), nullptr);
  EXPECT_EQ(Difference(Drawn(), {{0, 1, 2}, {5, 6, 7}}), "");
}

}  // namespace
}  // namespace zor::test
