// The drawing nodes on the recording back end: leaf corners, techniques and
// glow passes, trace ribbons, curve strips and the inner glow's sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/graphs/value_graph.h"
#include "core/random.h"
#include "particles/presets/plants/party_balloon.h"
#include "particles/presets/plants/plant_curve.h"
#include "particles/presets/plants/plant_root.h"
#include "particles/presets/plants/plant_stem.h"
#include "particles/presets/plants/plant_trace.h"
#include "particles/physics/point_source.h"
#include "player/document/texture_source.h"
#include "player/render/slide_renderer.h"
#include "tests/particles/presets/render_log.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

TQ_SafePtr<PtclSysParticle> ParticleAt(Vec3 at) {
  TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle(at));
  p->colour = {255, 0, 0};
  return p;
}

class PlantDrawTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    saved_ = RandState();
    SRand(1);
    context_.pictureSize = {800, 600};
    context_.sourceSize = {800, 600};
    fx_ = std::make_shared<LoggingEffect>(log_, "fx");
  }
  void TearDown() override {
    SRand(saved_);
    RecordingRenderTest::TearDown();
  }
  // A picture of one frame for the node, and the tree's effect.
  void Picture(ZOR_PSTree_Leaf& leaf, size_t pictures = 1) {
    FrameTextureSet frames;
    frames.textures = {Device().CreateTexture(16, 16, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED)};
    leaf.texture.entries.assign(pictures, frames);
    leaf.SetTreeEffect(fx_);
  }
  void Glow(ZOR_PSTree_Leaf& leaf, int32_t mode) {
    leaf.glowMode.value = mode;
    leaf.glow = std::make_unique<ZOR_BlurSurface>();
    leaf.glow->effect = std::make_shared<LoggingEffect>(log_, "blur");
    leaf.glow->ResizeToScreen();
  }
  std::vector<SpriteVertex> Build(ZOR_PSTree_Node& node) {
    mesh_.ResizeBuffers(1);
    uint32_t index = 0;
    node.BuildGeometry(mesh_, index);
    EXPECT_EQ(index, 1u);
    return mesh_.Buffer(0)->vertices;
  }

  uint32_t saved_ = 0;
  std::vector<std::string> log_;
  std::shared_ptr<LoggingEffect> fx_;
  ZOR_PtclSys_Mesh mesh_{std::make_unique<ZOR_PSTree_Root>()};
};

TEST_F(PlantDrawTest, LeafCornersFollowPivotGrowthAndDirection) {
  struct Case {
    uint32_t pivotX, growth, angle;
    float corners[4][2];
  };
  const Case cases[] = {
      {50, 100, 0, {{95, 55}, {95, 45}, {105, 55}, {105, 45}}},     // natural size about the centre
      {0, 100, 0, {{100, 55}, {100, 45}, {110, 55}, {110, 45}}},    // left edge on the particle
      {0, 200, 0, {{100, 55}, {100, 45}, {120, 55}, {120, 45}}},    // grows to the right
      {50, 200, 90, {{95, 60}, {95, 40}, {105, 60}, {105, 40}}},    // grows along the turned axis
  };
  for (const Case& c : cases) {
    ZOR_PSTree_Leaf leaf(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
    leaf.geometry->particles.push_back(ParticleAt({100, 50, 0}));
    leaf.spriteSize.value = 10;
    leaf.pivotX.SetValue(c.pivotX);
    leaf.growth.jitter.base.SetValue(c.growth);
    leaf.direction.SetValue(c.angle);
    const std::vector<SpriteVertex> v = Build(leaf);
    ASSERT_EQ(v.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(v[i].x, c.corners[i][0], 1e-4) << c.pivotX << " " << c.growth << " " << c.angle << " " << i;
      EXPECT_NEAR(v[i].y, c.corners[i][1], 1e-4) << c.pivotX << " " << c.growth << " " << c.angle << " " << i;
    }
  }
}

TEST_F(PlantDrawTest, LeafColourTextureFlipsAndAtlasCell) {
  ZOR_PSTree_Leaf leaf(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
  TQ_SafePtr<PtclSysParticle> p = ParticleAt({0, 0, 0});
  p->pictureCell[0] = p->pictureCell[1] = 0.5f;
  p->pictureCell[2] = 0.5f;
  leaf.geometry->particles.push_back(p);
  leaf.colours.transparency.SetValue(50);
  leaf.flipHorizontal.value = 1;
  const std::vector<SpriteVertex> v = Build(leaf);
  ASSERT_EQ(v.size(), 4u);
  const float uv[4][2] = {{1.0f, 0.5f}, {1.0f, 0}, {0.5f, 0.5f}, {0.5f, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].u, uv[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].v, uv[i][1]) << i;
    EXPECT_EQ(v[i].colour, uint32_t(leaf.colours.transparency.Alpha()) << 24 | 0xFF0000u) << i;
  }
}


TEST_F(PlantDrawTest, LeafAlphaIsClampedAtEveryLevelOfItsParentChain) {
  ZOR_PSTree_Leaf leaf(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
  TQ_SafePtr<PtclSysParticle> p = ParticleAt({0, 0, 0});
  leaf.geometry->particles.push_back(p);
  // particle alpha, parent alpha, world alpha min(1, a x min(1, parent))
  struct Case {
    float alpha, parent, world;
  };
  for (const Case& c : {Case{0.5f, 0.5f, 0.25f}, Case{2, 0.8f, 1}, Case{0.5f, 3, 0.5f}, Case{0.4f, 0, 0}}) {
    TQ_SafePtr<PtclSysParticle> parent = ParticleAt({0, 0, 0});
    parent->alpha = c.parent;
    p->parent = parent;
    p->alpha = c.alpha;
    const std::vector<SpriteVertex> v = Build(leaf);
    ASSERT_EQ(v.size(), 4u);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(v[i].colour, uint32_t(255 * c.world) << 24 | 0xFF0000u) << c.alpha << " " << c.parent;
  }
}

TEST_F(PlantDrawTest, TextureChangeDrawsEveryParticleACellOfTheGrid) {
  ZOR_PSTree_Leaf leaf(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
  for (int i = 0; i < 6; ++i) leaf.geometry->particles.push_back(ParticleAt({float(100 * i), 0, 0}));
  auto* source = new ZOR_ImgFileTex;
  source->columns = 4;
  source->rows = 3;
  leaf.texture.AssignValue(TQ_SafePtr<ZOR_TextureSRC>(source));
  // The cells the particles should get: a column, then a row, per particle.
  SRand(7);
  std::vector<std::pair<int, int>> cells;
  for (int i = 0; i < 6; ++i) {
    const int column = Rand() % 4;
    cells.push_back({column, Rand() % 3});
  }
  SRand(7);
  leaf.OnTextureChanged();
  EXPECT_EQ(leaf.geometry->atlasColumns, 4);
  EXPECT_EQ(leaf.geometry->atlasRows, 3);
  const std::vector<SpriteVertex> v = Build(leaf);
  ASSERT_EQ(v.size(), 24u);
  for (int i = 0; i < 6; ++i) {
    // Corners (0, 1), (0, 0), (1, 1), (1, 0) mapped into the cell.
    const float u0 = cells[i].first / 4.0f, v0 = cells[i].second / 3.0f;
    const float want[4][2] = {{u0, v0 + 1 / 3.0f}, {u0, v0}, {u0 + 0.25f, v0 + 1 / 3.0f}, {u0 + 0.25f, v0}};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(v[4 * i + k].u, want[k][0], 1e-6) << i << " " << k;
      EXPECT_NEAR(v[4 * i + k].v, want[k][1], 1e-6) << i << " " << k;
    }
  }
}

TEST_F(PlantDrawTest, TechniquePerBlendModeAndPremultipliedPicture) {
  struct Case {
    int32_t mode;
    uint8_t premultiplied;
    std::string_view technique;
  };
  for (const Case& c : {Case{0, 0, "BlendNormal"}, Case{0, 1, "BlendNormal_AlphaPM"}, Case{1, 0, "BlendSum"},
                        Case{1, 1, "BlendSum"}, Case{7, 0, "BlendNormal"}, Case{-2, 1, "BlendNormal_AlphaPM"}}) {
    ZOR_PSTree_Leaf leaf;
    TQ_SafePtr<ZOR_TextureSRC> source(new ZOR_ResIDTex);
    source->premultiplied = c.premultiplied;
    leaf.texture.AssignValue(source);
    leaf.blendMode.value = c.mode;
    EXPECT_EQ(leaf.BlendTechnique(), c.technique) << c.mode << " " << int(c.premultiplied);
  }
}

TEST_F(PlantDrawTest, OneSwitchPerScreenGlowLeafAndNoneForWhatCannotGlow) {
  ZOR_PSTree_Root root;
  std::vector<ZOR_PSTree_Leaf*> leaves;
  for (int32_t mode : {2, 1, 2}) {
    auto* leaf = new ZOR_PSTree_Leaf(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
    Picture(*leaf);
    Glow(*leaf, mode);
    root.nodes.value.emplace_back(leaf);
    leaves.push_back(leaf);
  }
  auto* balloon = new ZOR_PartyBalloon;
  balloon->geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point);
  balloon->geometry->particles.push_back(ParticleAt({20, 20, 0}));
  Picture(*balloon, 3);
  Glow(*balloon, 2);
  root.nodes.value.emplace_back(balloon);
  ZOR_PtclSys_Mesh& mesh = *new ZOR_PtclSys_Mesh(root.Clone());
  std::unique_ptr<ZOR_PtclSys_Mesh> owned(&mesh);
  mesh.ResizeBuffers(4);
  mesh.SetActive(true);
  EXPECT_EQ(mesh.NeedsPass(), 2);
  LoggingRenderer renderer(log_);
  int32_t passes = mesh.NeedsPass();
  for (ZOR_PSTree_Leaf* leaf : leaves) leaf->geometry->particles.push_back(ParticleAt({10, 10, 0}));
  uint32_t index = 0;
  for (auto it = root.nodes.value.rbegin(); it != root.nodes.value.rend(); ++it) (*it)->BuildGeometry(mesh, index);
  log_.clear();
  mesh.Owner().effect = fx_;
  mesh.Render(renderer, passes);
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "switch"), 2);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "fx:DrawGlowScreen"), 2);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "fx:DrawGlowNormal"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "fx:PartyBalloon"), 1);
  // A screen glow: the pass, the glow over the background, then the leaf.
  const std::vector<std::string> glow = {"switch", "fx:Texture0", "fx:Texture0", "fx:Background", "fx:DrawGlowScreen",
                                         "fx:Texture0", "fx:BlendNormal"};
  std::vector<std::string> seen;
  for (const std::string& entry : log_)
    if (entry.rfind("blur:", 0) != 0) seen.push_back(entry);
  ASSERT_GE(seen.size(), glow.size());
  EXPECT_EQ(std::vector<std::string>(seen.end() - ptrdiff_t(glow.size()), seen.end()), glow);
  // Without a blur effect, or without the tree's, a glow asks for nothing.
  leaves[0]->glow->effect.reset();
  EXPECT_EQ(leaves[0]->ExtraPassCount(), 0);
  leaves[2]->SetTreeEffect(nullptr);
  EXPECT_EQ(leaves[2]->ExtraPassCount(), 0);
}

TEST_F(PlantDrawTest, BalloonNeedsThreePicturesWithFrames) {
  ZOR_PartyBalloon balloon;
  mesh_.ResizeBuffers(1);
  mesh_.Buffer(0)->WriteQuads(1);
  for (size_t pictures : {2u, 3u}) {
    Picture(balloon, pictures);
    fx_->techniques.clear();
    uint32_t index = 0;
    int32_t passes = 0;
    TQ_2D_Light renderer;
    balloon.lightMap1.SetValue(40);
    balloon.Render(mesh_, index, fx_, renderer, passes);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(fx_->techniques.size(), pictures == 3 ? 1u : 0u) << pictures;
  }
  ASSERT_FALSE(fx_->arrays.empty());
  EXPECT_EQ(fx_->arrays.back().first, "LightMapsOpacity");
  ASSERT_EQ(fx_->arrays.back().second.size(), 3u);
  EXPECT_FLOAT_EQ(fx_->arrays.back().second[0], 1.0f);
  EXPECT_FLOAT_EQ(fx_->arrays.back().second[1], 0.4f);
  EXPECT_FLOAT_EQ(fx_->arrays.back().second[2], 0.0f);
}

TEST_F(PlantDrawTest, LeafPastSixteenBitIndicesIsDrawnWholeInSeveralDraws) {
  ZOR_PSTree_Leaf leaf(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
  Picture(leaf);
  const uint32_t quads = 20000;
  for (uint32_t i = 0; i < quads; ++i) leaf.geometry->particles.push_back(ParticleAt({float(i % 800), 1, 0}));
  EXPECT_EQ(Build(leaf).size(), size_t(quads) * 4);
  auto effect = std::make_shared<RecordingEffect>();
  uint32_t index = 0;
  int32_t passes = 0;
  TQ_2D_Light renderer;
  leaf.Render(mesh_, index, effect, renderer, passes);
  uint64_t triangles = 0;
  for (const auto& draw : Device().Draws()) triangles += draw.call.primitive_count;
  EXPECT_GE(Device().Draws().size(), 2u);
  EXPECT_EQ(triangles, uint64_t(quads) * 2);
}

// ---- trace ----

class TraceTest : public PlantDrawTest {
 protected:
  void SetUp() override {
    PlantDrawTest::SetUp();
    trace_.geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point);
    trace_.spriteSize.value = 32;
    trace_.lifetime.value = 1000;
  }
  const ParticleList& Points(size_t trail = 0) { return trace_.Trails()[trail].points; }
  ZOR_PSTree_Trace trace_;
};

TEST_F(TraceTest, NewestPointFollowsItsSourceUntilFivePixelsOn) {
  TQ_SafePtr<PtclSysParticle> source = ParticleAt({0, 0, 0});
  trace_.SpawnAt(source);
  // x of the source each frame, points after it, segment of the newest
  struct Row {
    float x;
    size_t points;
    float segment;
  };
  const Row rows[] = {{0, 2, 0}, {2, 2, 2}, {4, 2, 4}, {6, 3, 6}, {8, 3, 4}, {10, 4, 6}};
  for (const Row& r : rows) {
    source->position.x = r.x;
    trace_.Update(0.001f, {source});
    ASSERT_EQ(Points().size(), r.points) << r.x;
    EXPECT_FLOAT_EQ(Points().back()->position.x, r.x);
    EXPECT_FLOAT_EQ(Points().back()->pictureCell[0], r.segment) << r.x;
  }
  EXPECT_EQ(Build(trace_).size(), 3u * 4);
}

TEST_F(TraceTest, StillSourceDrawsOneDegenerateQuadAndPointsDieOldestFirst) {
  TQ_SafePtr<PtclSysParticle> source = ParticleAt({5, 5, 0});
  trace_.lifetime.value = 0.1f;
  trace_.SpawnAt(source);
  trace_.Update(0.01f, {source});
  ASSERT_EQ(Points().size(), 2u);
  EXPECT_EQ(Build(trace_).size(), 4u);
  // A moving source lays points each 10 px; with one lifetime they go from the old end.
  for (int frame = 1; frame <= 12; ++frame) {
    source->position.x = 5 + 10.0f * frame;
    trace_.Update(0.02f, {source});
  }
  ASSERT_FALSE(Points().empty());
  float last = -1;
  for (const auto& p : Points()) {
    EXPECT_GT(p->position.x, last);
    last = p->position.x;
  }
  EXPECT_GT(Points().front()->position.x, 5);  // the oldest went
  EXPECT_EQ(Points().back()->position.x, 125);
  // Its source dead and its points gone, the trail goes.
  source->flags |= PtclSysParticle::kDead;
  for (int frame = 0; frame < 10; ++frame) trace_.Update(0.05f, {});
  EXPECT_TRUE(trace_.Trails().empty());
  EXPECT_EQ(trace_.PointCount(), 0u);
}

TEST_F(TraceTest, TextureRunsOnceAlongTheTrailPer1024PixelsAtSize32) {
  TQ_SafePtr<PtclSysParticle> source = ParticleAt({0, 0, 0});
  source->velocity = {1, 0, 0};  // stepped points take their direction from it
  trace_.SpawnAt(source);
  for (int x = 0; x <= 1024; ++x) {
    source->position.x = float(x);
    trace_.Update(0.0001f, {source});
  }
  const std::vector<SpriteVertex> v = Build(trace_);
  ASSERT_GE(v.size(), 4u);
  EXPECT_NEAR(v[v.size() - 4].v, 1.0f, 0.01f);
  EXPECT_EQ(v[0].v - v[1].v, v[0].v);  // each trail starts at 0
  // Half width: the point's scale times the sprite size, across the direction.
  EXPECT_NEAR(std::abs(v[0].y - v[2].y), 2 * 32 * Points()[1]->scale, 1e-3);
}

TEST_F(TraceTest, TrailsRunInTheOrderTheirSourcesWereFirstSeen) {
  std::vector<TQ_SafePtr<PtclSysParticle>> sources;
  for (int i = 0; i < 8; ++i) sources.push_back(ParticleAt({float(100 * i), 0, 0}));
  for (int i = 7; i >= 0; --i) trace_.SpawnAt(sources[size_t(i)]);
  for (int i = 0; i < 8; ++i) trace_.SpawnAt(sources[size_t(i)]);
  for (size_t t = 0; t < 8; ++t) EXPECT_EQ(trace_.Trails()[t].source.Get(), sources[7 - t].Get());
  const std::vector<SpriteVertex> v = Build(trace_);
  ASSERT_EQ(v.size(), 8u * 4);
  for (size_t t = 0; t < 8; ++t) EXPECT_FLOAT_EQ((v[4 * t].x + v[4 * t + 2].x) / 2, float(100 * (7 - t)));
}

// A file with many trace nodes must not multiply the bound: every trace node
// of a tree lays its points on the tree's one budget.
TEST_F(TraceTest, TraceNodesOfOneTreeShareOneBoundOnTrailPoints) {
  ZOR_PSTree_Root root;
  auto* stem = new ZOR_PSTree_Stem(TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
  std::vector<ZOR_PSTree_Trace*> traces;
  for (int i = 0; i < 3; ++i) {
    auto* trace = new ZOR_PSTree_Trace;
    trace->geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point);
    trace->lifetime.value = 1000;
    stem->children.value.emplace_back(trace);
    traces.push_back(trace);
  }
  // Points laid before the node joined the tree come along.
  traces[0]->SpawnAt(ParticleAt({0, 0, 0}));
  root.nodes.value.emplace_back(stem);
  stem->SetParent(&root);
  ParticleBudget& budget = *root.trailBudget;
  EXPECT_EQ(budget.live, 1u);
  // Room for four more, asked for by six sources over the three nodes in turn.
  budget.live = ParticleBudget::limit - 4;
  std::vector<TQ_SafePtr<PtclSysParticle>> sources;
  for (int i = 0; i < 6; ++i) sources.push_back(ParticleAt({float(100 * i), 0, 0}));
  for (size_t i = 0; i < 6; ++i) traces[i % 3]->SpawnAt(sources[i]);
  EXPECT_EQ(budget.live, ParticleBudget::limit);
  EXPECT_EQ(traces[0]->PointCount(), 3u);
  EXPECT_EQ(traces[1]->PointCount(), 1u);
  EXPECT_EQ(traces[2]->PointCount(), 1u);
  // A full budget lays nothing more, on any node.
  traces[1]->Update(0.01f, {sources[4]});
  EXPECT_EQ(traces[1]->PointCount(), 1u);
  // The copies count on the same budget; a node's points go back to it when
  // it is reset or goes.
  EXPECT_EQ(root.Clone()->trailBudget, root.trailBudget);
  traces[1]->Reset();
  stem->children.value.pop_back();
  EXPECT_EQ(budget.live, ParticleBudget::limit - 2);
}


TEST_F(TraceTest, NewPointsStartFromTheirSourcesEnvelopesAndAlpha) {
  // The source node's envelopes, read once when a point is laid at the
  // source's life fraction: fade in to 25 %, out from 75 %, from 0.2 to 0.4,
  // base 1 for the scale; in and out at 50 %, from 0.1 to 0.3, base 2 for
  // the alpha.
  auto set = [](UINTSclaleTo<float>& g, uint32_t value) {
    g.SetValue(value);
    g.Recompute();
  };
  ZOR_PtclSys_Geometry& source_node = *trace_.geometry;
  set(source_node.scaleEnvelope.g2, 25);
  set(source_node.scaleEnvelope.g3, 75);
  set(source_node.scaleEnvelope.g5, 20);
  set(source_node.scaleEnvelope.g6, 40);
  set(source_node.alphaEnvelope.g2, 50);
  set(source_node.alphaEnvelope.g3, 50);
  set(source_node.alphaEnvelope.g5, 10);
  set(source_node.alphaEnvelope.g6, 30);
  set(source_node.alphaEnvelope.g7, 2);
  // life of the source, scale factor, alpha factor (before the clamp to 1)
  struct Case {
    float life, scale, alpha;
  };
  for (const Case& c : {Case{0.1f, 0.1f / 0.25f * 0.8f + 0.2f, (0.1f / 0.5f * 0.9f + 0.1f) * 2},
                        Case{0.5f, 1, 2},
                        Case{0.9f, 0.1f / 0.25f * 0.6f + 0.4f, (0.1f / 0.5f * 0.7f + 0.3f) * 2}}) {
    trace_.Reset();
    TQ_SafePtr<PtclSysParticle> source = ParticleAt({0, 0, 0});
    source->direction = {1, 0, 0};
    source->velocity = {1, 0, 0};  // stepped points take their direction from it
    source->alpha = 0.5f;
    source->life = c.life;
    trace_.SpawnAt(source);
    trace_.Update(1e-6f, {source});
    ASSERT_EQ(Points().size(), 2u) << c.life;
    const std::vector<SpriteVertex> v = Build(trace_);
    ASSERT_EQ(v.size(), 4u) << c.life;
    // Half width: scale x sprite size, across the direction.
    EXPECT_NEAR(v[0].y, c.scale * 32, 1e-3) << c.life;
    EXPECT_NEAR(v[2].y, -c.scale * 32, 1e-3) << c.life;
    // Alpha: byte x the point's (clamped) alpha x the source's.
    const uint32_t alpha = uint32_t(255 * std::min(1.0f, c.alpha) * 0.5f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v[k].colour >> 24, alpha) << c.life << " vertex " << k;
  }
}

// ---- curve ----

class CurveTest : public PlantDrawTest {
 protected:
  void SetUp() override {
    PlantDrawTest::SetUp();
    curve_.bodyLength.value = 100;
    curve_.startLength.value = 0;
    curve_.endLength.value = 0;
    curve_.width.value = 10;
    owner_ = ParticleAt({0, 0, 0});
    owner_->colour = {255, 255, 255};
  }
  // One stripe through the unit-space points.
  void Stroke(std::initializer_list<Vec3> points) {
    TQ_SafePtr<ZOR_PtclSysPhys_Points> chain(new ZOR_PtclSysPhys_Points);
    for (const Vec3& p : points) chain->particles.push_back(ParticleAt(p));
    curve_.physics->stripes.push_back({owner_, chain});
  }
  const std::vector<uint32_t>& Indices() { return mesh_.Buffer(0)->indices; }

  ZOR_PSTree_Curve curve_;
  TQ_SafePtr<PtclSysParticle> owner_;
};

TEST_F(CurveTest, StraightStrokeHasSidesOppositeItsNormalsAndFlatBevels) {
  Stroke({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}});
  const std::vector<SpriteVertex> v = Build(curve_);
  ASSERT_EQ(v.size(), 12u);
  const float want[4][2] = {{-50, 5}, {-50, 0}, {-50, -5}, {-50, -5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
  }
  EXPECT_FLOAT_EQ(v[4].y, 5);
  EXPECT_FLOAT_EQ(v[6].y, v[7].y);  // the bevel has no area
  EXPECT_EQ(std::vector<uint32_t>(Indices().begin(), Indices().begin() + 15),
            (std::vector<uint32_t>{0, 4, 5, 0, 1, 5, 1, 5, 6, 1, 3, 6, 6, 5, 7}));
  EXPECT_EQ(Indices().size(), 30u);
  // Texture: across the strip u, along it v up to L / tile = 100 / 10.
  EXPECT_FLOAT_EQ(v[0].u, 0);
  EXPECT_FLOAT_EQ(v[1].u, 0.5f);
  EXPECT_FLOAT_EQ(v[2].u, 1);
  EXPECT_FLOAT_EQ(v[4].v, 5);
  EXPECT_FLOAT_EQ(v[8].v, 10);
}

TEST_F(CurveTest, TurningLeftThenRightFlipsTheCornersBetween) {
  Stroke({{0, 0, 0}, {0.25f, 0, 0}, {0.5f, 0.25f, 0}, {0.75f, 0, 0}});
  const std::vector<SpriteVertex> v = Build(curve_);
  ASSERT_EQ(v.size(), 16u);
  ASSERT_EQ(Indices().size(), 45u);
  // Equal flags, then a flip at the third point, then back.
  EXPECT_EQ(std::vector<uint32_t>(Indices().begin(), Indices().begin() + 3), (std::vector<uint32_t>{0, 4, 5}));
  EXPECT_EQ(std::vector<uint32_t>(Indices().begin() + 15, Indices().begin() + 30),
            (std::vector<uint32_t>{4, 10, 9, 4, 5, 9, 5, 9, 8, 5, 7, 8, 10, 9, 11}));
  EXPECT_EQ(std::vector<uint32_t>(Indices().begin() + 30, Indices().begin() + 33),
            (std::vector<uint32_t>{8, 14, 13}));
  EXPECT_FLOAT_EQ(v[8].u, 1);  // the flipped point swaps its edges
  EXPECT_FLOAT_EQ(v[10].u, 0);
  for (const SpriteVertex& p : v) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(CurveTest, OverlappingStartAndEndMultiplyTheirProfiles) {
  curve_.bodyLength.value = 0;
  curve_.startLength.value = 60;
  curve_.endLength.value = 60;
  for (int profile : {ZOR_PSTree_Curve::kStart, ZOR_PSTree_Curve::kEnd}) {
    auto* half = new ZOR_VGraph_Line;
    half->SetPoints({{-10, 0.5f}, {10, 0.5f}});
    curve_.widthProfile[profile].InstallGraph(TQ_SafePtr<ZOR_VGraph>(half));
  }
  Stroke({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}});
  const std::vector<SpriteVertex> v = Build(curve_);
  ASSERT_EQ(v.size(), 12u);
  for (int point = 0; point < 3; ++point) EXPECT_FLOAT_EQ(v[4 * point].y, 1.25f) << point;
}

TEST_F(CurveTest, VisibleRangeAndDegenerateStrokes) {
  // visible start, visible end, vertices, indices
  struct Case {
    float from, to;
    size_t vertices, indices;
  };
  for (const Case& c : {Case{0, 1, 12, 30}, Case{0.25f, 0.75f, 8, 15}, Case{0.6f, 0.4f, 4, 0},
                        Case{0, -0.1f, 0, 0}, Case{2, 3, 0, 0}}) {
    curve_.physics->stripes.clear();
    owner_->lineValues[2] = c.from;
    owner_->lineValues[3] = c.to;
    Stroke({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}});
    const std::vector<SpriteVertex> v = Build(curve_);
    EXPECT_EQ(v.size(), c.vertices) << c.from << " " << c.to;
    EXPECT_EQ(Indices().size(), c.indices) << c.from << " " << c.to;
    if (c.from == 0.25f) {
      EXPECT_FLOAT_EQ(v[1].x, -25);  // moved onto the visible start
      EXPECT_FLOAT_EQ(v[5].x, 25);   // and back to its end
    }
    if (c.from == 0.6f) {
      EXPECT_FLOAT_EQ(v[1].x, -10);
    }
  }
  // Coincident points have no normal: they are dropped.
  curve_.physics->stripes.clear();
  owner_->lineValues[2] = 0;
  owner_->lineValues[3] = 1;
  Stroke({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  Stroke({{0.5f, 0.5f, 0}});
  const std::vector<SpriteVertex> v = Build(curve_);
  EXPECT_EQ(v.size(), 8u);
  for (const SpriteVertex& p : v) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.v));
}

TEST_F(CurveTest, InnerGlowMasksBlursAndLaysBackInsideTheStrips) {
  Picture(curve_);
  curve_.innerGlowAmount.value = 20;
  curve_.innerGlowColour.colour.value = 0x0000FF;
  curve_.innerGlow = std::make_unique<ZOR_InnerGlowEffect>();
  auto inner = std::make_shared<LoggingEffect>(log_, "inner");
  curve_.innerGlow->effect = inner;
  curve_.innerGlow->amount.value = 20;
  ASSERT_TRUE(curve_.innerGlow->ResizeToScreen());
  Stroke({{0, 0, 0}, {1, 0, 0}});
  Build(curve_);
  log_.clear();
  uint32_t index = 0;
  int32_t passes = 0;
  TQ_2D_Light renderer;
  curve_.Render(mesh_, index, fx_, renderer, passes);
  const std::vector<std::string> want = {
      "fx:Texture0",          "fx:BlendNormal",       "inner:Texture",        "inner:InnerGlowFirstStep",
      "inner:Texture",        "inner:GaussianBlurVFirst", "inner:Texture",    "inner:GaussianBlurH"};
  ASSERT_GE(log_.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(log_.begin(), log_.begin() + ptrdiff_t(want.size())), want);
  const std::vector<std::string> tail = {"inner:Mask", "inner:Texture", "inner:MaskedNormalEffect"};
  EXPECT_EQ(std::vector<std::string>(log_.end() - 3, log_.end()), tail);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "inner:GaussianBlurV"), ZOR_PSTree_Curve::kInnerGlowPasses);
  ASSERT_FALSE(inner->arrays.empty());
  EXPECT_EQ(inner->arrays.back().first, "Color");
  EXPECT_EQ(inner->arrays.back().second, (std::vector<float>{1, 0, 0, 1}));
  // Without its effect, or with amount 0, there is no inner glow.
  for (int off = 0; off < 2; ++off) {
    if (off == 0) {
      curve_.innerGlow->effect.reset();
    } else {
      curve_.innerGlowAmount.value = 0;
    }
    log_.clear();
    index = 0;
    curve_.Render(mesh_, index, fx_, renderer, passes);
    EXPECT_EQ(log_, (std::vector<std::string>{"fx:Texture0", "fx:BlendNormal"}));
  }
}


TEST_F(CurveTest, InnerCornerIsTheMitreOfTheOffsetEdges) {
  // A turn by `degrees` at the middle point (positive towards +y): the offset
  // edges meet tan(turn / 2) back along the stroke and one unit across it,
  // towards the inside; the two outer corners lie on the segment normals,
  // which face the outside.
  owner_->lineValues[0] = 1;
  owner_->lineValues[1] = 1;
  for (float degrees : {90.0f, 45.0f, -90.0f, -30.0f}) {
    curve_.physics->stripes.clear();
    const float turn = std::abs(degrees) * 3.14159265f / 180, up = degrees > 0 ? 1.0f : -1.0f;
    Stroke({{0, 0, 0}, {0.5f, 0, 0}, {0.5f + 0.5f * std::cos(turn), up * 0.5f * std::sin(turn), 0}});
    const std::vector<SpriteVertex> v = Build(curve_);
    ASSERT_EQ(v.size(), 12u) << degrees;
    const float hw = 5;  // width 10, constant profile
    const float want[4][2] = {{-hw * std::tan(turn / 2), up * hw},
                              {0, 0},
                              {0, -up * hw},
                              {hw * std::sin(turn), -up * hw * std::cos(turn)}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(v[4 + i].x, want[i][0], 1e-4) << degrees << " vertex " << i;
      EXPECT_NEAR(v[4 + i].y, want[i][1], 1e-4) << degrees << " vertex " << i;
    }
    // A turn towards -y clears the point's flag: its edges swap across u.
    EXPECT_FLOAT_EQ(v[4].u, up > 0 ? 0 : 1) << degrees;
    EXPECT_FLOAT_EQ(v[6].u, up > 0 ? 1 : 0) << degrees;
    // The ends keep their own sides: opposite the only normal.
    EXPECT_NEAR(v[0].y, hw, 1e-4) << degrees;
    EXPECT_NEAR(v[8].x - v[9].x, -up * hw * std::sin(turn), 1e-4) << degrees;
  }
}

TEST_F(CurveTest, WidthAndAlphaFollowStartBodyAndEndProfiles) {
  curve_.startLength.value = 20;
  curve_.bodyLength.value = 60;
  curve_.endLength.value = 20;
  // Rising start, body falling from 1 to 0.5, end falling to 0; the same
  // graphs for width and alpha.
  const std::vector<GraphPoint> shapes[3] = {{{0, 1}, {1, 0.5f}}, {{0, 1}, {1, 0}}, {{0, 0}, {1, 1}}};
  for (ZOR_CustomGraph* profile : {curve_.widthProfile, curve_.alphaProfile})
    for (int part = 0; part < 3; ++part) {
      auto* line = new ZOR_VGraph_Line;
      line->SetPoints(shapes[part]);
      profile[part].InstallGraph(TQ_SafePtr<ZOR_VGraph>(line));
    }
  owner_->alpha = 0.5f;
  const float xs[8] = {0, 0.1f, 0.3f, 0.5f, 0.75f, 0.85f, 0.95f, 1};
  // width factor, length factor, then the profile at each point, worked out
  // from s = L u against the start, body (L - start - end) and end lengths.
  struct Case {
    float kw, kl;
    float profile[8];
  };
  for (const Case& c : {Case{1, 1, {0, 0.5f, 1 - 0.5f / 6, 0.75f, 1 - 0.5f * 55 / 60, 0.75f, 0.25f, 0}},
                        Case{2, 0.5f, {0, 0.25f, 0.75f, 0.75f, 0.625f, 0.375f, 0.125f, 0}}}) {
    curve_.physics->stripes.clear();
    owner_->lineValues[0] = c.kw;
    owner_->lineValues[1] = c.kl;
    Stroke({{xs[0], 0, 0}, {xs[1], 0, 0}, {xs[2], 0, 0}, {xs[3], 0, 0},
            {xs[4], 0, 0}, {xs[5], 0, 0}, {xs[6], 0, 0}, {xs[7], 0, 0}});
    const std::vector<SpriteVertex> v = Build(curve_);
    ASSERT_EQ(v.size(), 32u);
    const float length = 100 * c.kl, tile = 10 * c.kw;
    for (int i = 0; i < 8; ++i) {
      const float hw = c.profile[i] * 10 * c.kw * 0.5f;
      EXPECT_NEAR(v[4 * i + 1].x, (xs[i] - 0.5f) * length, 1e-3) << c.kl << " point " << i;
      EXPECT_NEAR(v[4 * i].y, hw, 1e-3) << c.kl << " point " << i;
      EXPECT_NEAR(v[4 * i + 2].y, -hw, 1e-3) << c.kl << " point " << i;
      EXPECT_NEAR(v[4 * i].v, xs[i] * length / tile, 1e-3) << c.kl << " point " << i;
      const uint32_t alpha = uint32_t(std::min(1.0f, c.profile[i] * 0.5f) * 255);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(v[4 * i + k].colour, alpha << 24 | 0xFFFFFF) << c.kl << " point " << i;
    }
  }
}

}  // namespace
}  // namespace zor::test
