// The particle tree's looks and lines in the demo: the four glow blends, a
// radial glow and a shadow; a wide line of three segments in each clip mode;
// fractal, random and noise lines; trails behind a swarm; object groups
// carrying two trees along a path, collapsed and expanded.
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/chrono/chrono_ctrl.h"
#include "core/graphs/value_graph.h"
#include "geom2d/shapes/curve_shapes.h"
#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/const_group.h"
#include "particles/physics/nest_physics.h"
#include "particles/physics/object_group.h"
#include "particles/physics/root_point.h"
#include "particles/tree/line_node.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/stripe_line_node.h"
#include "particles/tree/trace_node.h"
#include "particles/presets/engine/ctrl_particle.h"  // completes what the kit names
#include "tools/demo/particle_slide_kit.h"

namespace zor::demo {
namespace {

constexpr int kW = 800, kH = 450;

// Dusk: a violet sky over a darker ground, so that every blend shows.
tools::Image Dusk() {
  tools::Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1);
      img.At(x, y) = tools::Argb(1, 0.25f + 0.2f * (1 - t), 0.18f + 0.1f * t, 0.35f - 0.15f * t);
    }
  return img;
}

// A band's cross-section: white, its alpha falling off from the middle column
// to nothing at the left and right edges, the same in every row. Bands built
// around a centre line take their picture across (u) and at its top row
// (v = 0), so a round glow there would show nothing.
tools::Image BandProfile(int width) {
  tools::Image img(width, 4);
  for (int x = 0; x < width; ++x) {
    const float d = std::abs(x - (width - 1) * 0.5f) / (width * 0.5f);
    const float a = 1 - tools::Smooth(0.0f, 1.0f, d);
    for (int y = 0; y < 4; ++y) img.At(x, y) = tools::Argb(a, 1, 1, 1);
  }
  return img;
}

// A tree whose root stands at (x, y).
std::unique_ptr<ZOR_PtclSys_Constructor> TreeAt(float x, float y) {
  auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
  static_cast<ZOR_PtclSysPhys_RootPnt&>(*tree->root->physics).offset.SetValue({x, y, 0});
  return tree;
}

// A swarm of `count` over a w x h area centred on the root.
std::unique_ptr<ZOR_PtclSysPhys_Swarm> Swarm(uint32_t count, uint32_t w, uint32_t h) {
  auto swarm = std::make_unique<ZOR_PtclSysPhys_Swarm>();
  swarm->origin.SetGeom(Area(0, 0, w, h));
  swarm->count.value = count;
  return swarm;
}

// `node` drawing `source` at `size` in `colour` with `physics`, under `parent`.
template <class N>
N& Add(ZOR_PtclSys_Node& parent, std::unique_ptr<ZOR_PtclSys_Physics> physics, const TQ_SafePtr<ZOR_TextureSRC>& source,
       uint32_t size, uint32_t colour) {
  auto node = std::make_unique<N>();
  node->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(std::move(physics));
  node->texture.AssignValue(source);
  node->size.value = size;
  node->colour.colour.value = colour;
  return static_cast<N&>(parent.AddChildNode(std::move(node)));
}

// A graphed value that is `base` all along.
void Constant(GraphedJitterValue& value, uint32_t base) {
  value.jitter.base.SetValue(base);
  value.graph.SetGraph(TQ_SafePtr<ZOR_VGraph>(new ZOR_VGraph_Const), nullptr);
}

// A group carrying `members` along a wave through (x0, y) .. (x1, y): there
// and back every six seconds. Its pivot stands at the wave's start, so a
// member drawn at (x, y) starts there.
std::unique_ptr<ZOR_Group_Constructor> GroupOnWave(float x0, float x1, float y, bool expanded,
                                                   std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>>& members) {
  auto group = std::make_unique<ZOR_Group_Constructor>();
  group->guid = Guid::New();
  group->expanded.value = expanded;
  ZOR_GroupNode& node = *group->groupNode;
  // A cubic spline: its length and points come from its samples, which
  // loading rebuilds.
  auto wave = std::make_unique<ZOR_VGeom2D_CubicSpline>();
  for (int k = 0; k < 4; ++k) {
    const DX_BSplinePnt point(x0 + (x1 - x0) * float(k) / 3, y + (k % 2 == 0 ? -40.0f : 40.0f));
    wave->AddNode(&point);
  }
  wave->curve.Rebuild();
  node.path.SetGeom(std::move(wave));
  node.pathMode.value = 1;
  node.pivot = {x0, y - 40, 0};
  auto& there = static_cast<ZOR_Chrono_Default&>(*node.pathPosition.control.Control());
  there.enabled.value = 1;
  there.activeLength.value = 6;
  there.idleLength.value = 0;
  auto back = std::make_unique<ZOR_VGraph_Line>();
  back->SetPoints({{0, 0}, {0.5f, 1}, {1, 0}});
  there.amplitude.graph.SetGraph(TQ_SafePtr<ZOR_VGraph>(back.release()), nullptr);
  for (auto& member : members) group->memberObjects.emplace_back(member.release());
  return group;
}

bool AddTreesSlide(DemoBuilder& demo, const char16_t* name, const char16_t* file,
                   std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees) {
  TQ_SlideContainer* slide = demo.AddPictureSlide(name, file, Dusk(), {1.0f, 5.0f, 1.0f});
  if (!slide) return false;
  for (auto& tree : trees) {
    tree->name = name;
    slide->firstObjects.push_back(std::move(tree));
  }
  return true;
}

}  // namespace

bool AddParticleDrawSlides(DemoBuilder& demo) {
  const TQ_SafePtr<ZOR_TextureSRC> dot = SpriteSource(demo, u"pdraw-dot.png", 1, SoftGlow(32));
  const TQ_SafePtr<ZOR_TextureSRC> band = SpriteSource(demo, u"pdraw-band.png", 1, SoftGlow(64));
  const TQ_SafePtr<ZOR_TextureSRC> stripe = SpriteSource(demo, u"pdraw-stripe.png", 1, BandProfile(64));
  // The picture a radial glow spreads under each particle.
  const TQ_SafePtr<ZOR_TextureSRC> halo = SpriteSource(demo, u"pdraw-halo.png", 1, SoftGlow(64));
  if (!dot || !band || !stripe || !halo) return false;
  bool made = true;

  {  // The glow's four blends, left to right: normal, screen, colour dodge, linear dodge.
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    for (int32_t mode = 0; mode < 4; ++mode) {
      auto tree = TreeAt(kW * (mode + 0.5f) / 4, kH / 2.0f);
      auto& sprites = Add<ZOR_PtclSysNode_Picture>(*tree->root, Swarm(14, 160, 300), dot, 20, 0xFFFFFF);
      sprites.options.glow.enabled.value = 1;
      sprites.options.glow.blendMode.value = mode;
      sprites.options.glow.colour.value = 0x40A0FF;
      trees.push_back(std::move(tree));
    }
    made = made && AddTreesSlide(demo, u"Particle looks: glows", u"pdraw-glows.png", std::move(trees));
  }
  {  // A radial glow under every spark (left) and a shadow falling right and down (right).
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    auto left = TreeAt(kW / 4.0f, kH / 2.0f);
    auto& sparks = Add<ZOR_PtclSysNode_Picture>(*left->root, Swarm(20, 300, 300), dot, 12, 0xFFFFFF);
    sparks.options.radialGlow.enabled.value = 1;
    sparks.options.radialGlow.size.SetValue(400);
    sparks.options.radialGlow.colour.colour.value = 0x2080FF;
    sparks.options.radialGlow.texture.AssignValue(halo);
    trees.push_back(std::move(left));
    auto right = TreeAt(kW * 3 / 4.0f, kH / 2.0f);
    auto& casting = Add<ZOR_PtclSysNode_Picture>(*right->root, Swarm(10, 300, 300), band, 48, 0x80FFFF);
    casting.options.shadow.enabled.value = 1;
    casting.options.shadow.distance.jitter.base.SetValue(14);
    casting.options.shadow.strength.SetValue(80);
    trees.push_back(std::move(right));
    made = made && AddTreesSlide(demo, u"Particle looks: radial glow and shadow", u"pdraw-radial.png", std::move(trees));
  }
  {  // A wide line of three segments, clipped by stretching, growing and sliding.
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    for (int32_t clip = 0; clip < 3; ++clip) {
      auto tree = TreeAt(120, kH * (clip + 1) / 4.0f);
      auto& line = Add<ZOR_PtclSysNode_Line>(*tree->root, Group(1), band, 64, 0xFFFFFF);
      line.clipMode.value = clip;
      line.lineSegments.items.clear();
      for (uint32_t k = 0; k < 3; ++k) {
        TQ_SafePtr<ZOR_StraightWidehtLine> segment(new ZOR_StraightWidehtLine);
        segment->length.value = 180;
        segment->width.jitter.base.SetValue(12 + 10 * k);
        line.lineSegments.items.push_back(segment);
      }
      trees.push_back(std::move(tree));
    }
    made = made && AddTreesSlide(demo, u"Particle lines: wide line", u"pdraw-wide.png", std::move(trees));
  }
  {  // Fractal, random and noise lines from the left edge, in three shapes.
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    auto shape = [&](ZOR_PtclSysNode_StripeLine& line, int32_t grow) {
      ZOR_PtclSysPhys_Curves& curve = *line.GetCurvePhysics();
      Constant(curve.lineLength, 600);
      Constant(curve.lineWidth, 10);
      Constant(curve.lineOpacity, 1);
      Constant(curve.visibleTo, 1);
      line.growMode.value = grow;
    };
    auto fractal = TreeAt(100, kH / 4.0f);
    shape(Add<ZOR_PtclSysNode_FractalLine>(*fractal->root, Group(1), stripe, 16, 0xFFD080), 0);
    trees.push_back(std::move(fractal));
    auto random = TreeAt(100, kH / 2.0f);
    shape(Add<ZOR_PtclSysNode_RandomLine>(*random->root, Group(1), stripe, 16, 0x80FF80), 0);
    trees.push_back(std::move(random));
    auto noise = TreeAt(100, kH * 3 / 4.0f);
    shape(Add<ZOR_PtclSysNode_PerlinLine>(*noise->root, Group(1), stripe, 16, 0xFF80C0), 0);
    trees.push_back(std::move(noise));
    made = made && AddTreesSlide(demo, u"Particle lines: fractal, random, noise", u"pdraw-curves.png",
                                 std::move(trees));
  }
  {  // Trails behind a swarm of sparks.
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    auto tree = TreeAt(kW / 2.0f, kH / 2.0f);
    auto& sparks = Add<ZOR_PtclSysNode_Picture>(*tree->root, Swarm(16, 600, 300), dot, 14, 0xFFFFFF);
    auto& trail = Add<ZOR_PtclSysNode_Trace>(sparks, Group(1), stripe, 16, 0xFFFFFF);
    trail.enabled.value = 1;
    trail.traceColour.value = 0x60C0FF;
    Constant(trail.traceLine->lifetime, 12);  // tenths of a second
    Constant(trail.traceLine->width, 6);
    Constant(trail.traceLine->opacity, 100);
    trees.push_back(std::move(tree));
    made = made && AddTreesSlide(demo, u"Particle trails: swarm", u"pdraw-trails.png", std::move(trees));
  }
  {  // Two trees carried along a wave by a group: collapsed above (the group
     // draws and advances them), expanded below (the slide lists them after
     // the group under the same GUIDs; the group only moves them).
    TQ_SlideContainer* slide = demo.AddPictureSlide(u"Particle groups: collapsed and expanded", u"pdraw-group.png",
                                                    Dusk(), {1.0f, 6.0f, 1.0f});
    made = made && slide;
    for (const bool expanded : {false, true}) {
      if (!slide) break;
      const float y = expanded ? kH * 3 / 4.0f : kH / 4.0f;
      std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> members;
      auto trails = TreeAt(120, y - 40);
      auto& sparks = Add<ZOR_PtclSysNode_Picture>(*trails->root, Swarm(6, 80, 60), dot, 14, 0xFFFFFF);
      auto& trail = Add<ZOR_PtclSysNode_Trace>(sparks, Group(1), stripe, 16, 0xFFFFFF);
      trail.enabled.value = 1;
      trail.traceColour.value = expanded ? 0xFFA040 : 0x60C0FF;
      Constant(trail.traceLine->lifetime, 10);  // tenths of a second
      Constant(trail.traceLine->width, 5);
      Constant(trail.traceLine->opacity, 100);
      members.push_back(std::move(trails));
      auto glowing = TreeAt(40, y - 40);
      auto& glow = Add<ZOR_PtclSysNode_Picture>(*glowing->root, Swarm(8, 60, 60), dot, 10, 0xFFFFFF);
      glow.options.radialGlow.enabled.value = 1;
      glow.options.radialGlow.size.SetValue(300);
      glow.options.radialGlow.colour.colour.value = expanded ? 0xFF8020 : 0x2080FF;
      glow.options.radialGlow.texture.AssignValue(halo);
      members.push_back(std::move(glowing));
      std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> listed;
      for (auto& member : members) {
        member->name = u"Particle group member";
        member->guid = Guid::New();
        if (expanded) listed.push_back(member->Clone());
      }
      auto group = GroupOnWave(120, kW - 120.0f, y, expanded, members);
      group->name = u"Particle group";
      slide->firstObjects.push_back(std::move(group));
      for (auto& object : listed) slide->firstObjects.push_back(std::move(object));
    }
  }
  return made;
}

}  // namespace zor::demo
