// The particle-tree slides of the demo: a slide per point physics kind, a
// blank node with layered children, and both blends, over pictures and with
// sprites drawn in code.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geom2d/offset_maker.h"
#include "geom2d/shapes/curve_shapes.h"
#include "geom2d/shapes/figure_shapes.h"
#include "particles/physics/const_group.h"
#include "particles/physics/fixed_spots.h"
#include "particles/physics/nest_physics.h"
#include "particles/physics/root_point.h"
#include "particles/physics/track_physics.h"
#include "particles/tree/blank_node.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "particles/tree/track_node.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/particle_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;

constexpr int kW = 800, kH = 450;
constexpr int32_t kNormal = 0, kSum = 1;

// A white disc whose alpha falls off softly to its rim.
Image SoftDisc(int size) {
  Image img(size, size);
  const float r = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      img.At(x, y) = Argb(tools::Smooth(1.0f, 0.2f, d), 1, 1, 1);
    }
  return img;
}

// Eight cells in a 4 x 2 atlas: a ring that fills, turning from gold to blue.
Image RingAtlas(int cell) {
  Image img(4 * cell, 2 * cell);
  for (int k = 0; k < 8; ++k) {
    const int cx = (k % 4) * cell, cy = (k / 4) * cell;
    const float fill = (k + 1) / 8.0f, r = cell / 2.0f;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        const float dx = x + 0.5f - r, dy = y + 0.5f - r;
        const float d = std::hypot(dx, dy) / r;
        const float turn = (std::atan2(dy, dx) / tools::kPi + 1) / 2;
        const float ring = tools::Smooth(0.55f, 0.65f, d) * tools::Smooth(1.0f, 0.9f, d);
        const float shown = turn <= fill ? 1.0f : 0.25f;
        img.At(cx + x, cy + y) = Argb(ring * shown, tools::Mix(1.0f, 0.3f, fill), tools::Mix(0.8f, 0.6f, fill),
                                      tools::Mix(0.2f, 1.0f, fill));
      }
  }
  return img;
}

// A night over water: deep blue above, a band of haze, dark water below.
Image Night(float hue) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1);
      const float haze = std::exp(-(t - 0.62f) * (t - 0.62f) * 60);
      const float n = tools::Fractal(x % 256, y % 256, 256, 4, 4, 31);
      img.At(x, y) = Argb(1, 0.05f + 0.25f * haze + hue * 0.1f, 0.07f + 0.18f * haze * n, 0.18f + 0.3f * (1 - t));
    }
  return img;
}

// A slide over a night picture holding `tree`.
bool AddTreeSlide(DemoBuilder& demo, const char16_t* name, const char16_t* file, float hue,
                  std::unique_ptr<ZOR_PtclSys_Constructor> tree) {
  TQ_SlideContainer* slide = demo.AddPictureSlide(name, file, Night(hue), {1.0f, 5.0f, 1.0f});
  if (!slide) return false;
  tree->name = name;
  slide->firstObjects.push_back(std::move(tree));
  return true;
}

RootPointPhysics& RootOf(ZOR_PtclSys_Constructor& tree) { return *tree.root->physics; }

}  // namespace

bool AddParticleTreeSlides(DemoBuilder& demo) {
  const TQ_SafePtr<ZOR_TextureSRC> disc = SpriteSource(demo, u"ptree-disc.png", 9101, SoftDisc(64));
  const TQ_SafePtr<ZOR_TextureSRC> rings = SpriteSource(demo, u"ptree-rings.png", 9102, RingAtlas(64), 4, 2, 0);
  const TQ_SafePtr<ZOR_TextureSRC> cells = SpriteSource(demo, u"ptree-cells.png", 9103, RingAtlas(64), 4, 2, 1);
  const TQ_SafePtr<ZOR_TextureSRC> petal =
      SpriteSource(demo, u"ptree-petal.png", 9104, SoftDisc(64), 1, 1, -1, {-100, 0, 0});
  if (!disc || !rings || !cells || !petal) return false;
  bool made = true;

  {  // A constant group: twelve petals around the root, each turned its own way, the whole spinning.
    auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
    auto& root = static_cast<ZOR_PtclSysPhys_RootPnt&>(RootOf(*tree));
    root.offset.SetValue({kW / 2.0f, kH / 2.0f, 0});
    root.spinRate.SetValue(60);
    auto& petals = AddSprites(*tree->root, Group(12), petal, 56, 0xFFA040, kSum);
    petals.rotation->angle->spread.SetValue(180);
    made = made && AddTreeSlide(demo, u"Particles: petals", u"ptree-petals.png", 0.8f, std::move(tree));
  }
  {  // Flow: soft lights drift across, each with a bright core on top.
    auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
    auto flow = std::make_unique<ZOR_PtclSysPhys_Flow>();
    flow->origin.SetGeom(Area(kW / 2.0f, kH / 2.0f, kW, kH / 2));
    flow->count.value = 120;
    flow->flow.jitter.base.SetValue(60);
    flow->flow.jitter.spread.SetValue(70);
    flow->flow.last.SetValue(15);
    auto& glow = AddSprites(*tree->root, std::move(flow), disc, 40, 0xFF8030, kSum);
    glow.childrenOrder.value = 1;
    AddSprites(glow, Group(1), disc, 10, 0xFFFFFF, kSum);
    made = made && AddTreeSlide(demo, u"Particles: flow", u"ptree-flow.png", 0.2f, std::move(tree));
  }
  {  // Swarm: fireflies over the water, blended by alpha.
    auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
    auto swarm = std::make_unique<ZOR_PtclSysPhys_Swarm>();
    swarm->origin.SetGeom(Area(kW / 2.0f, kH * 0.6f, kW * 3 / 4, kH / 3));
    swarm->count.value = 60;
    AddSprites(*tree->root, std::move(swarm), disc, 24, 0x60FFD0, kNormal);
    made = made && AddTreeSlide(demo, u"Particles: swarm", u"ptree-swarm.png", 0.1f, std::move(tree));
  }
  {  // Fixed spots: a grid of rings filling cell by cell, looping over the area.
    auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
    auto spots = std::make_unique<ZOR_PtclSysPhys_FixedSpots>();
    spots->origin.SetGeom(Area(kW / 2.0f, kH / 2.0f, kW * 3 / 4, kH / 2));
    spots->columns.value = 6;
    spots->rows.value = 3;
    spots->motionMode.value = 1;
    spots->loop.jitter.jitter.base.SetValue(1);
    spots->loop.jitter.jitter.base.scale = 0.002f;
    spots->loop.jitter.jitter.base.Recompute();
    auto& grid = AddSprites(*tree->root, std::move(spots), rings, 56, 0xFFFFFF, kNormal);
    grid.texture.speed.SetValue(6);  // an animated atlas takes its speed unscaled: six cells a second
    made = made && AddTreeSlide(demo, u"Particles: spots", u"ptree-spots.png", 0.5f, std::move(tree));
  }
  {  // Track: a sprite of a random cell runs back and forth along a curve; a
     // perspective track brings another from the far shore.
    auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
    auto track = std::make_unique<ZOR_PtclSysNode_Track>();
    auto& path = static_cast<ZOR_PtclSysPhys_Track&>(*track->physics);
    auto curve = std::make_unique<ZOR_VGeom2D_BSpline>();
    for (Vec2 p : {Vec2{80, 300}, {300, 150}, {520, 320}, {720, 160}}) {
      DX_BSplinePnt node(p.x, p.y);
      node.forwardHandle.AssignValue({60, 0, 0});
      node.backwardHandle.AssignValue({-60, 0, 0});
      curve->AddNode(&node);
    }
    curve->curve.Rebuild();
    path.curve.SetGeom(std::move(curve));
    path.track.speed.SetValue(260);
    path.track.pingPong.value = 1;
    path.track.easing.value = 3;
    path.track.orientationMode.value = 1;
    path.pauses.endPause.SetValue(40);
    auto& runner = tree->root->AddChildNode(std::move(track));
    AddSprites(runner, Group(1), cells, 64, 0xFFFFFF, kNormal);
    auto far = std::make_unique<ZOR_PtclSysNode_Track>();
    auto perspective = std::make_unique<ZOR_PtclSysPhys_TrackPerspective>();
    auto line = std::make_unique<ZOR_VGeom2D_Polyline>();
    line->InitFromSegment(400, 260, 0, 400, 440, 0);
    perspective->curve.SetGeom(std::move(line));
    perspective->track.speed.SetValue(25);
    perspective->track.reverse.value = 1;
    far->physics = TQ_SafePtr<ZOR_PtclSys_Physics>(std::move(perspective));
    auto& coming = tree->root->AddChildNode(std::move(far));
    AddSprites(coming, Group(1), disc, 120, 0xFFD080, kSum);
    made = made && AddTreeSlide(demo, u"Particles: tracks", u"ptree-tracks.png", 0.3f, std::move(tree));
  }
  {  // A blank node holds two layers: one drawing its children underneath, one on top.
    auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
    static_cast<ZOR_PtclSysPhys_RootPnt&>(RootOf(*tree)).offset.SetValue({kW / 2.0f, kH / 2.0f, 0});
    auto& blank = AddSprites(*tree->root, Group(1), disc, 0, 0xFFFFFF, kNormal,
                             std::make_unique<ZOR_PtclSysNode_Blank>());
    for (int32_t order : {0, 1}) {
      // Around the blank's particle in the middle: left the children underneath, right on top.
      auto wander = std::make_unique<ZOR_PtclSysPhys_Swarm>();
      wander->origin.SetGeom(Area(order == 0 ? -kW / 4.0f : kW / 4.0f, 0, kW / 3, kH / 3));
      wander->count.value = 6;
      auto& big = AddSprites(blank, std::move(wander), disc, 90, order == 0 ? 0x3030E0 : 0xE03030, kNormal);
      big.childrenOrder.value = order;
      AddSprites(big, Group(1), cells, 40, 0xFFFFFF, kNormal);
    }
    made = made && AddTreeSlide(demo, u"Particles: layers", u"ptree-layers.png", 0.6f, std::move(tree));
  }
  return made;
}

}  // namespace zor::demo
