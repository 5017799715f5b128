// Ribbons of the wide-line node and the chains the curve and trace physics
// generate: point counts, window cuts, index pattern and guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/graphs/value_graph.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "geom2d/shapes/figure_shapes.h"
#include "geom2d/shapes/freeform_shapes.h"
#include "particles/physics/const_group.h"
#include "particles/tree/curve_physics.h"
#include "particles/tree/effects_vector.h"
#include "particles/tree/emitter_node.h"
#include "particles/tree/fractal_curve.h"
#include "particles/tree/line_mesh.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/line_node.h"
#include "particles/tree/perlin_curve.h"
#include "particles/tree/random_curve.h"
#include "particles/tree/root_node.h"
#include "particles/tree/stripe_line_node.h"
#include "particles/tree/time_func_effects.h"
#include "particles/tree/trace_line.h"
#include "particles/tree/value_transforms.h"
#include "particles/tree/wide_line_segment.h"

namespace zor {
namespace {

TEST(Ribbons, IntersectLines2D) {
  Vec3 at;
  EXPECT_FALSE(IntersectLines2D({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, at));
  ASSERT_TRUE(IntersectLines2D({0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, at));
  EXPECT_FLOAT_EQ(at.x, 1);
  EXPECT_FLOAT_EQ(at.y, 1);
  EXPECT_FLOAT_EQ(at.z, 0);
}

TEST(Ribbons, PlainSegmentGivesItsTwoEnds) {
  ZOR_StraightWidehtLine segment;
  Ribbon ribbon;
  float length = 30;
  LineNodeMesh::Build(segment, ribbon, length);
  ASSERT_EQ(ribbon.size(), 2u);
  EXPECT_FLOAT_EQ(ribbon[0].position.x, 30);
  EXPECT_FLOAT_EQ(ribbon[1].position.x, 130);
  EXPECT_FLOAT_EQ(ribbon[1].along, 130);
  EXPECT_FLOAT_EQ(ribbon[0].width, 25);
  EXPECT_FLOAT_EQ(ribbon[0].alpha, 1);
  EXPECT_FLOAT_EQ(length, 130);
}

TEST(Ribbons, TwoPointsMakeFiveVerticesAndFourTriangles) {
  Ribbon ribbon(2);
  ribbon[0].position = {0, 0, 0};
  ribbon[1].position = {10, 0, 0};
  ribbon[1].along = 10;
  ribbon[0].width = ribbon[1].width = 4;
  std::vector<DoubleTexturedVertexFvf> vertices;
  std::vector<uint32_t> indices;
  uint32_t count = 7;  // after another ribbon
  LineNodeMesh::BuildSegments(MatrixIdentity(), {1, 1, 1, 1}, 0.5f, ribbon, vertices, count, indices);
  EXPECT_EQ(count, 12u);
  EXPECT_EQ(indices, (std::vector<uint32_t>{7, 10, 9, 7, 9, 8, 8, 9, 11, 9, 10, 11}));
  // Edge vertices at +-2 across, the centre between the points.
  EXPECT_FLOAT_EQ(vertices[7].y, 2);
  EXPECT_FLOAT_EQ(vertices[8].y, -2);
  EXPECT_FLOAT_EQ(vertices[9].x, 5);
  EXPECT_FLOAT_EQ(vertices[9].tu0, 0.5f);
  EXPECT_FLOAT_EQ(vertices[9].tv0, 2.5f);
  EXPECT_FLOAT_EQ(vertices[11].tu0, 1);
  EXPECT_EQ(vertices[7].colour, 0xFFFFFFFFu);

  // A colour above 1 is clamped, not wrapped to its low bits.
  ribbon[0].alpha = 3;
  vertices.clear();
  indices.clear();
  count = 0;
  LineNodeMesh::BuildSegments(MatrixIdentity(), {1, 0.5f, 1, 1}, 1, ribbon, vertices, count, indices);
  EXPECT_EQ(vertices[0].colour >> 24, 255u);
  EXPECT_EQ((vertices[0].colour >> 8) & 0xFF, 127u);

  Ribbon one(1);
  count = 0;
  indices.clear();
  LineNodeMesh::BuildSegments(MatrixIdentity(), {}, 1, one, vertices, count, indices);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(indices.empty());
}

TEST(WideLine, ClipModesCutTheWindow) {
  ZOR_PtclSysNode_Line node;
  node.polyline.resize(2);
  node.polyline[1].position.x = 100;
  node.polyline[1].along = 100;
  node.polylineLength = 100;
  struct Case {
    int32_t mode;
    float s;
    std::vector<float> xs;
  };
  for (const Case& c : {Case{0, 0.5f, {0, 100}}, Case{1, 0.5f, {0, 50}}, Case{1, 1.5f, {50, 100}},
                        Case{1, 0, {0, 0}}, Case{2, 0.5f, {0, 50}}, Case{2, 1, {0, 100}}, Case{7, 0.5f, {0, 100}}}) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.s);
    node.clipMode.value = c.mode;
    const Ribbon kept = node.ClipPolyline(c.s);
    std::vector<float> xs;
    for (const RibbonPoint& p : kept) xs.push_back(p.position.x);
    EXPECT_EQ(xs, c.xs);
  }
  // A zero-length step is cut at its first record, with no division.
  node.polyline.insert(node.polyline.begin() + 1, node.polyline[1]);
  node.polyline[0].position.x = 100;
  node.clipMode.value = 1;
  const Ribbon kept = node.ClipPolyline(0.5f);
  for (const RibbonPoint& p : kept) EXPECT_TRUE(std::isfinite(p.position.x));
}

size_t ChainSize(ZOR_PtclSysPhys_PntStripes& physics) {
  PtclSysParticle owner;
  return physics.GenerateStripe(owner)->particles.size();
}

TEST(CurvePhysics, ChainSizesAndGuards) {
  SRand(3);
  ZOR_PtclSysPhys_LineCurv line;
  ZOR_PtclSysPhys_FractalCurv fractal;
  ZOR_PtclSysPhys_RandomCurv walk;
  ZOR_PtclSysPhys_PerlinCurv perlin;
  struct Case {
    const char* what;
    MediaParamT<uint32_t>* count;
    ZOR_PtclSysPhys_PntStripes* physics;
    uint32_t value;
    size_t points;
  };
  for (const Case& c : {Case{"segments", &line.segmentCount, &line, 10, 11},
                        Case{"no segments: no line", &line.segmentCount, &line, 0, 0},
                        Case{"all bits", &line.segmentCount, &line, UINT32_MAX, 0},
                        Case{"depth 0", &fractal.depth, &fractal, 0, 2},
                        Case{"depth 1", &fractal.depth, &fractal, 1, 3},
                        Case{"depth 30", &fractal.depth, &fractal, 30, 65537},
                        Case{"walk 1", &walk.walkPoints, &walk, 1, 2},
                        Case{"walk 0", &walk.walkPoints, &walk, 0, 2},
                        Case{"octaves 0", &perlin.octaves, &perlin, 0, 7}}) {
    SCOPED_TRACE(c.what);
    c.count->value = c.value;
    EXPECT_EQ(ChainSize(*c.physics), c.points);
  }
  // Huge noise settings stay within the chain cap.
  perlin.octaves.value = UINT32_MAX;
  perlin.frequency.value = UINT32_MAX;
  perlin.detail.value = UINT32_MAX;
  EXPECT_LE(ChainSize(perlin), size_t(kMaxChainPoints));
}

// A stripe-line node makes each new particle's stripe right after that
// particle's own set-up, before the next particle's: with an effect drawing a
// pulse phase per particle, the draws run set-up 1, stripe 1, set-up 2, stripe 2.
TEST(CurvePhysics, AStripeIsMadeRightAfterItsParticlesSetUp) {
  using Pulse = ZOR_PtclSysEffect<ZOR_PtclSysEffect_Pulsation>;
  auto tree = [](ZOR_PtclSysNode_Root& root) -> ZOR_PtclSysNode_FractalLine& {
    auto made = std::make_unique<ZOR_PtclSysNode_FractalLine>();
    auto* group = new ZOR_PtclSysPhys_ConstPntGroup;
    group->count.value = 2;
    made->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(group);
    made->effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(new Pulse));
    return static_cast<ZOR_PtclSysNode_FractalLine&>(root.AddChildNode(std::move(made)));
  };
  const uint32_t seed = 77;
  TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
  ZOR_PtclSysNode_FractalLine& node = tree(*root);
  SRand(seed);
  node.SpawnFromParent(root->GetParticles());
  const uint32_t after = RandState();
  // The same steps by hand, in the order the rule gives.
  TQ_SafePtr<ZOR_PtclSysNode_Root> byHand(new ZOR_PtclSysNode_Root);
  ZOR_PtclSysNode_FractalLine& reference = tree(*byHand);
  ParticleBudget budget;
  SRand(seed);
  const ParticleList born = reference.physics->CreateParticles(byHand->GetParticles(), budget);
  ASSERT_EQ(born.size(), 2u);
  for (const TQ_SafePtr<PtclSysParticle>& p : born) {
    reference.ZOR_PtclSysNode_Picture::AttachTransforms(*p);
    const ParticleList one{p};
    reference.curve->CreateParticles(&one, budget);
  }
  // The whole spawn takes exactly the rule's draws, no more and no fewer; the
  // state after it cannot tell their order, the phases and chains below do.
  EXPECT_EQ(after, RandState());
  // Each particle's pulse phase, the first draw of its set-up.
  auto phase = [](const PtclSysParticle& p) {
    for (const auto& t : p.transforms)
      if (const auto* copies = dynamic_cast<const PtclTr_EffectsVector*>(t.Get()); copies && !copies->copies.empty())
        if (const auto* pulse = dynamic_cast<const Pulse*>(copies->copies[0].Get())) return pulse->randomPhase;
    return -1.0f;
  };
  ASSERT_EQ(node.GetParticles()->size(), 2u);
  for (size_t k = 0; k < 2; ++k) EXPECT_EQ(phase(*(*node.GetParticles())[k]), phase(*born[k])) << k;
  ASSERT_EQ(node.curve->stripes.size(), 2u);
  ASSERT_EQ(reference.curve->stripes.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const ParticleList& got = node.curve->stripes[k].chain->particles;
    const ParticleList& want = reference.curve->stripes[k].chain->particles;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i]->position, want[i]->position) << k << " " << i;
  }
}

// Every step the owner's line values are width, length, visible from and
// visible to, each base x graph(life): the defaults draw the straight line
// whole (from 0 to 1); the generated kinds have length 1.
TEST(CurvePhysics, OwnersTakeTheLineValuesAtTheirLife) {
  ZOR_PtclSysPhys_LineCurv straight;
  ZOR_PtclSysPhys_FractalCurv fractal;
  ZOR_PtclSysPhys_LineCurv shaped;
  shaped.lineWidth.jitter.base.SetValue(8);
  auto* rising = new ZOR_VGraph_Line;
  rising->SetPoints({{0, 0.2f}, {1, 1}});
  shaped.visibleTo.graph.InstallGraph(TQ_SafePtr<ZOR_VGraph>(rising));
  const struct {
    const char* kind;
    ZOR_PtclSysPhys_Curves* physics;
    float life;
    float values[4];  // width, length, from, to
  } cases[] = {{"straight, defaults", &straight, 0.5f, {1, 0, 0, 1}},
               {"fractal, defaults", &fractal, 0.25f, {1, 1, 0, 1}},
               {"width 8, the end rising from 0.2 to 1", &shaped, 0.5f, {8, 0, 0, 0.6f}},
               {"the same at birth", &shaped, 0, {8, 0, 0, 0.2f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    PtclSysParticle owner;
    c.physics->InitLinePoint(owner);
    owner.life = c.life;
    for (const auto& t : owner.transforms)
      if (auto* geom = dynamic_cast<PtclTr_LineGeom*>(t.Get())) geom->Apply(0, owner);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(owner.lineValues[i], c.values[i]) << i;
  }
}

// A fractal line node under `root` over a constant group of one particle,
// its chain straight along x at 0, 1/4, .. 1 (depth 2, no displacement).
ZOR_PtclSysNode_FractalLine& StraightStripeNode(ZOR_PtclSysNode_Root& root) {
  auto made = std::make_unique<ZOR_PtclSysNode_FractalLine>();
  made->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(new ZOR_PtclSysPhys_ConstPntGroup);
  made->curve->depth.value = 2;
  made->curve->amplitude.SetValue(0);
  return static_cast<ZOR_PtclSysNode_FractalLine&>(root.AddChildNode(std::move(made)));
}

// The window a stripe shows of its chain (points at x = 0, 1/4, .. 1): the
// whole line, or with grow mode 1 [size x - 1, size x] held to [0, 1]. A
// point before the window's start is replaced by the point interpolated at
// the start, the first point past its end by the one at the end; each kept
// point's opacity is the line opacity at s = (x - start) / (end - start),
// here s itself. An empty window draws nothing.
TEST(CurvePhysics, AStripeShowsItsWindowOfTheChain) {
  const struct {
    const char* name;
    int32_t grow;
    float size;
    std::vector<float> s;
  } cases[] = {{"no growing: the whole line", 0, 0.6f, {0, 0.25f, 0.5f, 0.75f, 1}},
               {"[0, 0.6]: the end interpolated", 1, 0.6f, {0, 0.25f / 0.6f, 0.5f / 0.6f, 1}},
               {"[0.3, 1]: the start interpolated", 1, 1.3f, {0, 0.2f / 0.7f, 0.45f / 0.7f, 1}},
               {"[0.5, 1]: the start on a point, which comes twice", 1, 1.5f, {0, 0, 0.5f, 1}},
               {"[0, 0.1]: the first point and the end", 1, 0.1f, {0, 1}},
               {"[0, 0]: nothing", 1, 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
    ZOR_PtclSysNode_FractalLine& node = StraightStripeNode(*root);
    auto* rising = new ZOR_VGraph_Line;
    rising->SetPoints({{0, 0}, {1, 1}});
    node.curve->lineOpacity.graph.InstallGraph(TQ_SafePtr<ZOR_VGraph>(rising));
    node.growMode.value = c.grow;
    node.SpawnFromParent(root->GetParticles());
    ASSERT_EQ(node.GetParticles()->size(), 1u);
    node.GetParticles()->front()->sizeFactors.x = c.size;
    node.RebuildStripePaths();
    ASSERT_EQ(node.stripePaths.size(), 1u);
    const std::vector<StripePathPoint>& points = node.stripePaths[0].points;
    ASSERT_EQ(points.size(), c.s.size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].alpha, c.s[i], 1e-5f) << i;
      EXPECT_FLOAT_EQ(points[i].width, 1) << i;  // the line width 1 times the size's y
    }
  }
}

// Without a uv shape a stripe is drawn in its owner's frame scaled by the
// line length L (and by the node particle's x size unless it grows): point x
// lands at x L sx. Its colour is the node particle's, its opacity that
// particle's alpha x its parent's world alpha x the line opacity at s, its
// width the line width x the particle's y size.
TEST(CurvePhysics, AStripeIsScaledByItsLengthAndTakesItsParticlesColour) {
  const struct {
    const char* name;
    int32_t grow;
    std::vector<float> xs;  // along the line, before the frame
  } cases[] = {{"stretched by the size", 0, {0, 15, 30, 45, 60}},  // 40 x 1.5 x (0, 1/4, ..)
               {"growing: the window [0.5, 1] unstretched", 1, {20, 20, 30, 40}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
    ZOR_PtclSysNode_FractalLine& node = StraightStripeNode(*root);
    node.curve->lineLength.jitter.base.SetValue(40);
    node.curve->lineWidth.jitter.base.SetValue(2);
    node.curve->lineOpacity.jitter.base.SetValue(1);
    node.growMode.value = c.grow;
    node.SpawnFromParent(root->GetParticles());
    ASSERT_EQ(node.GetParticles()->size(), 1u);
    PtclSysParticle& particle = *node.GetParticles()->front();
    particle.sizeFactors = {1.5f, 3, 1};
    particle.colour = {0.5f, 0.25f, 1};
    particle.alpha = 0.8f;
    root->GetParticles()->front()->alpha = 0.5f;
    node.RebuildStripePaths();
    ASSERT_EQ(node.stripePaths.size(), 1u);
    const Matrix owner = node.curve->stripes[0].owner->GetWorldMatrix();
    const std::vector<StripePathPoint>& points = node.stripePaths[0].points;
    ASSERT_EQ(points.size(), c.xs.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const Vec3 want = Vec3TransformCoord(Vec3{c.xs[i], 0, 0}, owner);
      EXPECT_NEAR(points[i].position.x, want.x, 1e-4f) << i;
      EXPECT_NEAR(points[i].position.y, want.y, 1e-4f) << i;
      EXPECT_FLOAT_EQ(points[i].r, 0.5f);
      EXPECT_FLOAT_EQ(points[i].g, 0.25f);
      EXPECT_FLOAT_EQ(points[i].b, 1);
      EXPECT_FLOAT_EQ(points[i].alpha, 0.4f) << i;
      EXPECT_FLOAT_EQ(points[i].width, 6) << i;
    }
  }
}

// On a parent whose origin shape maps uv, shape mode 1 lays line point (x, y)
// at the shape's point (u = x, v = the stored v) moved by y x the u extent
// along the normal (-t.y, t.x) of the u tangent t, mode 2 at (the stored u,
// v = x) moved by y x the v extent along t; both in the frame of the
// particle three links above the owner, the stored (u, v) being the shape
// coordinates of the node particle's parent. The visible length is then the
// line length / 100. A shape without uv places the line as mode 0 does (the
// owner's frame scaled by the length) with that visible length still. A
// sphere answers every point without writing one: the line sits at its
// centre (its u extent is 0).
TEST(CurvePhysics, AStripeRunsAlongTheParentShapesUOrV) {
  // A 200 x 100 rectangle centred at (10, 20): the tangent is x, the u extent
  // 200, the v extent 100; the stored coordinates are (0.3, 0.8).
  const auto alongU = [](float x, float y) { return Vec3{10 + 200 * (x - 0.5f), 20 + 100 * 0.3f + y * 200, 0}; };
  const auto alongV = [](float x, float y) { return Vec3{10 + 200 * -0.2f + y * 100, 20 + 100 * (x - 0.5f), 0}; };
  const std::vector<Vec2> whole = {{0, 0}, {0.25f, 0.1f}, {0.5f, -0.2f}, {0.75f, 0.05f}, {1, 0}};
  // Grown to x size 0.875 with length 50: the window [0.375, 0.875], its ends
  // interpolated between the chain's points.
  const std::vector<Vec2> grown = {{0.375f, -0.05f}, {0.5f, -0.2f}, {0.75f, 0.05f}, {0.875f, 0.025f}};
  enum Shape { kNoUV, kRect, kSphere };
  const struct {
    const char* name;
    int32_t mode;
    Shape shape;
    int32_t grow;
    std::vector<Vec2> line;
  } cases[] = {{"along u", 1, kRect, 0, whole},
               {"along v", 2, kRect, 0, whole},
               {"along u, grown: the visible length is 50 / 100", 1, kRect, 1, grown},
               {"a shape without uv: placed by the owner", 1, kNoUV, 1, grown},
               {"a sphere: at its centre", 1, kSphere, 0, whole}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQ_SafePtr<ZOR_PtclSysNode_Root> root(new ZOR_PtclSysNode_Root);
    auto parentMade = std::make_unique<ZOR_PtclSysNode_Emitter>();
    auto* one = new ZOR_PtclSysPhys_ConstPntGroup;
    one->count.value = 1;
    parentMade->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(one);
    if (c.shape == kRect) {
      auto rect = std::make_unique<ZOR_VGeom2D_Rect>();
      rect->width.value = 200;
      rect->height.value = 100;
      rect->position.value = {10, 20, 0};
      parentMade->physics->origin.SetGeom(std::move(rect));
    } else if (c.shape == kSphere) {
      auto sphere = std::make_unique<ZOR_VGeom2D_Sphere>();
      sphere->position.value = {10, 20, 0};
      parentMade->physics->origin.SetGeom(std::move(sphere));
    } else {
      parentMade->physics->origin.SetGeom(std::make_unique<ZOR_VGeom2D_Freeform>());
    }
    ZOR_PtclSysNode_Emitter& parent = root->AddChildNode(std::move(parentMade));
    auto made = std::make_unique<ZOR_PtclSysNode_FractalLine>();
    auto* own = new ZOR_PtclSysPhys_ConstPntGroup;
    own->count.value = 1;
    made->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(own);
    made->curve->depth.value = 2;
    made->curve->amplitude.SetValue(0);
    made->curve->lineLength.jitter.base.SetValue(c.grow ? 50.0f : 1.0f);
    ZOR_PtclSysNode_FractalLine& node = parent.AddChildNode(std::move(made));
    node.shapeMode.value = c.mode;
    node.growMode.value = c.grow;
    root->GetParticles()->front()->position = {5, 7, 0};
    parent.SpawnFromParent(root->GetParticles());
    ASSERT_EQ(parent.GetParticles()->size(), 1u);
    parent.GetParticles()->front()->shapeCoords = {0.3f, 0.8f, 0};
    // The parent's particle spawned the node's.
    ASSERT_EQ(node.GetParticles()->size(), 1u);
    node.GetParticles()->front()->sizeFactors.x = 0.875f;
    ASSERT_EQ(node.curve->stripes.size(), 1u);
    const ParticleList& chain = node.curve->stripes[0].chain->particles;
    ASSERT_EQ(chain.size(), whole.size());
    for (size_t i = 0; i < chain.size(); ++i) chain[i]->position.y = whole[i].y;
    node.RebuildStripePaths();
    ASSERT_EQ(node.stripePaths.size(), 1u);
    const std::vector<StripePathPoint>& points = node.stripePaths[0].points;
    ASSERT_EQ(points.size(), c.line.size());
    const Matrix owner = node.curve->stripes[0].owner->GetWorldMatrix();
    for (size_t i = 0; i < points.size(); ++i) {
      const Vec2 p = c.line[i];
      Vec3 want = Vec3TransformCoord(Vec3{p.x * 50, p.y * 50, 0}, owner);
      if (c.shape == kRect) want = (c.mode == 1 ? alongU(p.x, p.y) : alongV(p.x, p.y)) + Vec3{5, 7, 0};
      if (c.shape == kSphere) want = Vec3{10, 20, 0} + Vec3{5, 7, 0};
      EXPECT_NEAR(points[i].position.x, want.x, 1e-3f) << i;
      EXPECT_NEAR(points[i].position.y, want.y, 1e-3f) << i;
    }
  }
}

TEST(CurvePhysics, FractalPointsSitBetweenTheirNeighbours) {
  SRand(5);
  ZOR_PtclSysPhys_FractalCurv fractal;
  fractal.depth.value = 1;
  fractal.amplitude.SetValue(0);
  PtclSysParticle owner;
  const auto chain = fractal.GenerateStripe(owner);
  ASSERT_EQ(chain->particles.size(), 3u);
  EXPECT_FLOAT_EQ(chain->particles[1]->position.x, 0.5f);
  EXPECT_FLOAT_EQ(chain->particles[1]->position.y, 0);
}

// One stripe of a curve physics, made over one parent particle at the origin.
struct OneStripeRig {
  OneStripeRig() { parents.emplace_back(new PtclSysParticle(Vec3{})); }
  // The stripe's chain points.
  const ParticleList& Make(ZOR_PtclSysPhys_Curves& physics) {
    physics.CreateParticles(&parents, budget);
    EXPECT_EQ(physics.stripes.size(), 1u);
    return physics.stripes.at(0).chain->particles;
  }

  ParticleList parents;
  ParticleBudget budget;
};

// A step moves the owners first, then advances every inner point's phase by
// speed x dt (a phase past 1 starts the next target: from = to, to drawn
// anew), then places the middle point first and each other inner point after
// both its neighbours: the chord's middle moved across it by c x amplitude x
// its length, c = from + (to - from) x (6a^5 - 15a^4 + 10a^3).
TEST(CurvePhysics, AFractalStepPlacesItsPointsInMidpointOrder) {
  ZOR_PtclSysPhys_FractalCurv fractal;
  fractal.depth.value = 2;
  fractal.amplitude.SetValue(100);  // 0.4 of the chord
  fractal.speed.SetValue(50);       // 5 a second: 0.5 in a step of 0.1 s
  OneStripeRig rig;
  const ParticleList& points = rig.Make(fractal);
  ASSERT_EQ(points.size(), 5u);
  auto mover = [&](size_t i) -> PtclTr_FractalPnt& {
    for (const auto& t : points[i]->transforms)
      if (auto* m = dynamic_cast<PtclTr_FractalPnt*>(t.Get())) return *m;
    throw std::runtime_error("no fractal point");
  };
  const struct {
    size_t index;
    float phase, from, to;
  } set[] = {{1, 0.2f, -0.5f, 1}, {2, 0.9f, 0.25f, -1}, {3, 0.45f, 1, 0}};
  for (const auto& c : set) {
    mover(c.index).phase = c.phase;
    mover(c.index).from = c.from;
    mover(c.index).to = c.to;
  }
  const uint32_t seed = 31;
  SRand(seed);
  for (int i = 0; i < 4; ++i) Rand();        // the owner steps first: its four line values
  const float drawnTo = RandUnit() * 2 - 1;  // the middle point's next target
  SRand(seed);
  fractal.Step(nullptr, 0.1f, rig.budget);
  auto smooth = [](float from, float to, float a) {
    return from + (to - from) * (6 * std::pow(a, 5.0f) - 15 * std::pow(a, 4.0f) + 10 * std::pow(a, 3.0f));
  };
  auto between = [](Vec3 l, Vec3 r, float c) {
    return Vec3{(l.x + r.x) / 2 - (r.y - l.y) * c * 0.4f, (l.y + r.y) / 2 + (r.x - l.x) * c * 0.4f, 0};
  };
  const Vec3 start{0, 0, 0}, end{1, 0, 0};
  const Vec3 middle = between(start, end, smooth(-1, drawnTo, 0.4f));  // 0.9 + 0.5 wrapped to 0.4
  const Vec3 want[5] = {start, between(start, middle, smooth(-0.5f, 1, 0.7f)), middle,
                        between(middle, end, smooth(1, 0, 0.95f)), end};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(points[i]->position.x, want[i].x, 1e-5f) << i;
    EXPECT_NEAR(points[i]->position.y, want[i].y, 1e-5f) << i;
  }
  EXPECT_FLOAT_EQ(mover(2).from, -1);
  EXPECT_FLOAT_EQ(mover(2).to, drawnTo);
  EXPECT_NEAR(mover(2).phase, 0.4f, 1e-6f);
}

// A walk of n steps from (0, 0) to (1, 0): each step |d| / (n - i) long
// along (d.x + r1 d.y, d.y + r2 d.x), r1 and r2 drawn in [-A, A].
std::vector<Vec3> WalkByHand(uint32_t n, float a) {
  std::vector<Vec3> walk{{0, 0, 0}};
  const Vec3 end{1, 0, 0};
  Vec3 p{0, 0, 0};
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const Vec3 d = end - p;
    const float step = Vec3Length(d) / float(n - i);
    const float r1 = RandUnit() * 2 * a - a, r2 = RandUnit() * 2 * a - a;
    p = p + Vec3Normalize(Vec3{d.x + r1 * d.y, d.y + r2 * d.x, d.z}) * step;
    walk.push_back(p);
  }
  walk.push_back(end);
  return walk;
}

// Once the walk's own time (speed x dt a step) passes the first point's
// mark, a new walk is made and every point heads for its place in it; the
// points then move by their velocity over the walk's time, not dt.
TEST(CurvePhysics, AWalkRetargetsWhenItsTimeComesAndMovesOnItsOwnTime) {
  ZOR_PtclSysPhys_RandomCurv walk;
  walk.walkPoints.value = 4;
  walk.walkAmplitude.SetValue(50);  // 0.8
  walk.walkSpeed.SetValue(50);      // 5 a second
  const uint32_t seed = 203;
  SRand(seed);
  for (int i = 0; i < 5; ++i) Rand();  // the owner's record (two values) and its spin (three)
  const std::vector<Vec3> first = WalkByHand(4, 0.8f), second = WalkByHand(4, 0.8f);
  OneStripeRig rig;
  SRand(seed);
  const ParticleList& points = rig.Make(walk);
  ASSERT_EQ(points.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(points[i]->position.x, first[i].x, 1e-5f) << i;
    EXPECT_NEAR(points[i]->position.y, first[i].y, 1e-5f) << i;
  }
  // 0.1 s: the walk's time 0.5 is short of the mark 1; the points go half way.
  // 0.11 s more: 1.05 passes it; a new walk after the owner's four line values.
  walk.Step(nullptr, 0.1f, rig.budget);
  std::vector<Vec3> halfway;
  for (size_t i = 0; i < 5; ++i) {
    halfway.push_back(first[i] + (second[i] - first[i]) * 0.5f);
    EXPECT_NEAR(points[i]->position.x, halfway[i].x, 1e-4f) << i;
    EXPECT_NEAR(points[i]->position.y, halfway[i].y, 1e-4f) << i;
  }
  SRand(seed);
  for (int i = 0; i < 4; ++i) Rand();
  const std::vector<Vec3> third = WalkByHand(4, 0.8f);
  SRand(seed);
  walk.Step(nullptr, 0.11f, rig.budget);
  for (size_t i = 0; i < 5; ++i) {
    const Vec3 want = halfway[i] + (third[i] - halfway[i]) * 0.55f;
    EXPECT_NEAR(points[i]->position.x, want.x, 1e-4f) << i;
    EXPECT_NEAR(points[i]->position.y, want.y, 1e-4f) << i;
  }
}

// Each octave k reads its table at (scroll + x) x intervals, smoothly between
// entries (3f^2 - 2f^3), and moves the point across the line by that value x
// the amplitude / k. Two octaves of frequency 1: 2 entries (1 interval) and 3
// (2 intervals); detail 1 gives 5 points.
TEST(CurvePhysics, NoiseOctavesMoveEachPointAcrossTheLineByTheirTables) {
  ZOR_PtclSysPhys_PerlinCurv noise;
  noise.octaves.value = 2;
  noise.detail.value = 1;
  noise.changeSpeed.SetValue(0);  // the tables hold still
  noise.scrollSpeed.SetValue(50);  // 0.5 a second: 0.1 after a step of 0.2 s
  OneStripeRig rig;
  const ParticleList& points = rig.Make(noise);
  ASSERT_EQ(points.size(), 5u);
  std::vector<PtclTr_PerlinOctave*> octaves;
  for (const auto& t : points[0]->transforms)
    if (auto* o = dynamic_cast<PtclTr_PerlinOctave*>(t.Get())) octaves.push_back(o);
  ASSERT_EQ(octaves.size(), 2u);
  const std::vector<std::vector<float>> tables = {{0.5f, -1}, {1, 0, -0.5f}};
  for (size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(octaves[k]->table.size(), tables[k].size());
    for (size_t e = 0; e < tables[k].size(); ++e) octaves[k]->table[e] = {tables[k][e], 0, 0, tables[k][e]};
  }
  noise.Step(nullptr, 0.2f, rig.budget);
  for (size_t i = 0; i < 5; ++i) {
    const float x = i / 4.0f;
    float across = 0;
    for (size_t k = 0; k < 2; ++k) {
      const std::vector<float>& t = tables[k];
      const float d = (0.1f + x) * float(t.size() - 1);
      const size_t h = size_t(d);
      const float f = d - float(h), smooth = 3 * f * f - 2 * f * f * f;
      const float a = t[h % t.size()], b = t[(h + 1) % t.size()];
      across += (a + (b - a) * smooth) * 0.1f / float(k + 1);
    }
    const Vec3 at = points[i]->GetWorldPosition();
    EXPECT_NEAR(at.x, x, 1e-5f) << i;
    EXPECT_NEAR(at.y, across, 1e-5f) << i;
  }
}

TEST(CurvePhysics, WalkOfOnePointRunsStraight) {
  ZOR_PtclSysPhys_RandomCurv walk;
  walk.walkPoints.value = 1;
  const std::vector<Vec3> points = walk.MakeWalk();
  EXPECT_EQ(points, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}}));
}

TEST(CurvePhysics, OwnersGoWithTheirParents) {
  ZOR_PtclSysPhys_LineCurv line;
  ParticleList parents;
  parents.emplace_back(new PtclSysParticle(Vec3{}));
  parents.emplace_back(new PtclSysParticle(Vec3{}));
  ParticleBudget budget;
  const ParticleList owners = line.CreateParticles(&parents, budget);
  ASSERT_EQ(owners.size(), 2u);
  EXPECT_EQ(line.stripes.size(), 2u);
  EXPECT_EQ(owners[0]->Parent(), parents[0].Get());
  parents[0]->flags |= PtclSysParticle::kDead;
  line.Step(nullptr, 0.1f, budget);
  ASSERT_EQ(line.stripes.size(), 1u);
  EXPECT_EQ(line.stripes[0].owner->Parent(), parents[1].Get());
}

TEST(TraceNode, TrailPinsEveryThreePixelsAndFadesAfterItsOwner) {
  ZOR_PtclSysPhys_TraceLine trace;
  TQ_SafePtr<PtclSysParticle> owner(new PtclSysParticle(Vec3{0, 0, 0}));
  owner->scale = owner->alpha = 1;
  trace.AddStripe(owner);
  ParticleBudget budget;
  const auto points = [&] { return trace.trails[0].points.size(); };
  trace.Step(nullptr, 0.01f, budget);
  trace.Step(nullptr, 0.01f, budget);
  EXPECT_EQ(points(), 2u);  // standing still: a head on the owner
  owner->position = {2, 0, 0};
  trace.Step(nullptr, 0.01f, budget);
  EXPECT_EQ(points(), 2u);  // the head follows
  EXPECT_FLOAT_EQ(trace.trails[0].points.back().position.x, 2);
  owner->position = {3, 0, 0};
  trace.Step(nullptr, 0.01f, budget);
  EXPECT_EQ(points(), 3u);  // 3 pixels from the point before: pinned
  owner->flags |= PtclSysParticle::kDead;
  // The trail lives one second after its owner, then the stripe goes.
  for (int i = 0; i < 90; ++i) trace.Step(nullptr, 0.01f, budget);
  ASSERT_EQ(trace.trails.size(), 1u);
  for (int i = 0; i < 20; ++i) trace.Step(nullptr, 0.01f, budget);
  EXPECT_TRUE(trace.trails.empty());
}

// One trail kept as particle records carrying the trail's transforms (a
// lifetime, width and opacity over life, the owner's scale and alpha): what
// each trail point stands for.
struct ParticleTrail {
  TQ_SafePtr<PtclSysParticle> Point(const Vec3& at, const PtclSysParticle& owner) const {
    TQ_SafePtr<PtclSysParticle> p(new PtclSysParticle(at));
    AttachTransform<PtclTr_MaxAge>(*p, LowEndGraphed(line.lifetime, 0));
    AttachTransform<PtclTr_TimePrm>(*p, 1, line.width);
    AttachTransform<PtclTr_TimePrm>(*p, 2, line.opacity);
    AttachTransform<PtclTr_PrmMultiplicator>(*p, 1, owner.scale);
    AttachTransform<PtclTr_PrmMultiplicator>(*p, 2, std::min(1.0f, owner.alpha));
    p->Step(0);
    return p;
  }
  void Step(const PtclSysParticle& owner, float dt) {
    ParticleBudget budget;
    chain.Step(nullptr, dt, budget);
    if (owner.IsDead()) return;
    ParticleList& points = chain.particles;
    const Vec3 at = owner.GetWorldOrigin();
    if (points.size() >= 2) {
      points.back() = Point(at, owner);
      const Vec3 d = points[points.size() - 2]->GetWorldPosition() - at;
      if (d.x * d.x + d.y * d.y + d.z * d.z < 9) return;
    }
    points.push_back(Point(at, owner));
  }
  const ZOR_PtclSysPhys_TraceLine& line;
  ZOR_PtclSysPhys_Points chain;
};

TEST(TraceNode, TrailPointsAgeExactlyAsParticlesCarryingTheTrailTransforms) {
  ZOR_PtclSysPhys_TraceLine trace;
  trace.lifetime.jitter.base.SetValue(4);  // 0.4 s
  for (GraphedJitterValue* value : {&trace.width, &trace.opacity}) {
    value->graph.SetGraph(TQ_SafePtr<ZOR_VGraph>(new ZOR_VGraph_StraightLine), nullptr);  // falling over life
    value->jitter.spread.SetValue(40);  // each point's own random number counts
  }
  TQ_SafePtr<PtclSysParticle> owner(new PtclSysParticle(Vec3{-1, 0, 0}));
  trace.AddStripe(owner);
  ParticleTrail reference{trace, {}};
  SRand(11);
  ParticleBudget budget;
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(step);
    owner->position = {1.3f * float(step) - 1, 2 * std::sin(0.7f * float(step)), 0};
    owner->scale = 0.5f + 0.05f * float(step % 7);
    owner->alpha = 1.2f - 0.1f * float(step % 5);  // above 1 at first: kept to 1
    if (step == 25) owner->flags |= PtclSysParticle::kDead;
    const uint32_t before = RandState();
    trace.Step(nullptr, 0.05f, budget);
    const uint32_t after = RandState();
    SRand(before);
    reference.Step(*owner, 0.05f);
    EXPECT_EQ(RandState(), after) << "the same draws, in the same order";
    const ParticleList& expected = reference.chain.particles;
    const size_t count = trace.trails.empty() ? 0 : trace.trails[0].points.size();
    ASSERT_EQ(count, expected.size());
    for (size_t i = 0; i < count; ++i) {
      const TracePoint& p = trace.trails[0].points[i];
      const Vec3 at = expected[i]->GetWorldPosition();
      EXPECT_EQ(p.position.x, at.x);
      EXPECT_EQ(p.position.y, at.y);
      EXPECT_EQ(p.position.z, at.z);
      EXPECT_EQ(p.scale, expected[i]->scale);
      EXPECT_EQ(p.alpha, expected[i]->alpha);
    }
  }
  EXPECT_TRUE(trace.trails.empty()) << "the faded trail is gone";
}

TEST(TraceNode, PointsAreLiveParticlesWithinTheBound) {
  ZOR_PtclSysPhys_TraceLine trace;
  TQ_SafePtr<PtclSysParticle> owner(new PtclSysParticle(Vec3{0, 0, 0}));
  owner->scale = owner->alpha = 1;
  trace.AddStripe(owner);
  ParticleBudget budget;
  budget.live = ParticleBudget::limit - 2;  // room for two points
  for (int step = 0; step < 10; ++step) {
    owner->position = {5.0f * float(step), 0, 0};  // far enough to pin every step
    trace.Step(nullptr, 0.01f, budget);
  }
  ASSERT_EQ(trace.trails[0].points.size(), 2u);
  EXPECT_EQ(trace.trails[0].points.back().position.x, 45) << "the head still follows";
  EXPECT_EQ(trace.LiveCount(), 3u);  // the owner and its two points
}

TEST(TraceNode, AJumpStartsANewTrailVisitedInTheSameStep) {
  ZOR_PtclSysPhys_TraceLine trace;
  TQ_SafePtr<PtclSysParticle> owner(new PtclSysParticle(Vec3{0, 0, 0}));
  owner->scale = owner->alpha = 1;
  trace.AddStripe(owner);
  ParticleBudget budget;
  trace.Step(nullptr, 0.01f, budget);
  owner->flags |= PtclSysParticle::kJumped;
  trace.Step(nullptr, 0.01f, budget);
  ASSERT_EQ(trace.trails.size(), 2u);
  EXPECT_FALSE(trace.trails[0].owner);
  EXPECT_EQ(trace.trails[1].owner.Get(), owner.Get());
  // The new trail is visited in the same step: it has its first point.
  EXPECT_EQ(trace.trails[1].points.size(), 1u);
}

}  // namespace
}  // namespace zor
