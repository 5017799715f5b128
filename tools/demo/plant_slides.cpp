// The plant-tree slides of the demo: a tree with leaves, a trail and
// tendrils, a party balloon, a preset, and a tree per source and emitter kind.
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/graphs/value_graph.h"
#include "core/io/registry.h"
#include "particles/presets/engine/ctrl_particle.h"
#include "geom2d/figures/emission_figure.h"
#include "geom2d/curve_nodes.h"
#include "particles/physics/circular_emitter.h"
#include "particles/physics/field_emitter.h"
#include "particles/physics/group_source.h"
#include "particles/physics/line_emitters.h"
#include "particles/physics/point_source.h"
#include "particles/physics/sector_emitter.h"
#include "particles/physics/source_emitter.h"
#include "particles/physics/stream_emitter.h"
#include "particles/physics/swarm_source.h"
#include "particles/presets/plants/party_balloon.h"
#include "particles/presets/plants/plant_curve.h"
#include "particles/presets/plants/plant_root.h"
#include "particles/presets/plants/plant_stem.h"
#include "particles/presets/plants/plant_trace.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/particle_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;

constexpr int kW = 800, kH = 450;

// A garden at dusk: a warm sky over dark grass.
Image Garden(float warmth) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1);
      const float grass = tools::Smooth(0.7f, 0.74f, t);
      img.At(x, y) = Argb(1, tools::Mix(0.35f + 0.3f * warmth * (1 - t), 0.05f, grass),
                          tools::Mix(0.2f + 0.15f * (1 - t), 0.15f, grass), tools::Mix(0.35f, 0.05f, grass));
    }
  return img;
}

// A balloon's light map: a soft highlight at (cx, cy) of the picture.
Image Highlight(int size, float cx, float cy, float radius) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x / float(size) - cx, y / float(size) - cy) / radius;
      const float v = 1 - tools::Smooth(0.0f, 1.0f, d);
      img.At(x, y) = Argb(1, v, v, v);
    }
  return img;
}

// A band's picture: soft across u, even along v, so that a ribbon or a
// tendril, whose v runs along its length, shows one unbroken band.
Image Band(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float across = std::abs((x + 0.5f) / size * 2 - 1);
      img.At(x, y) = Argb(1 - tools::Smooth(0.4f, 1.0f, across), 1, 1, 1);
    }
  return img;
}

TQ_SafePtr<ZOR_TextureSRC> Pictures(DemoBuilder& demo, std::initializer_list<std::pair<const char16_t*, Image>> files) {
  TQ_SafePtr<ZOR_TextureSRC> source(new ZOR_ImgFileTex);
  source->links.clear();
  for (const auto& [file, picture] : files) {
    const std::string narrow(file, file + std::char_traits<char16_t>::length(file));
    const std::vector<uint8_t> png = demo.Png(picture, narrow);
    if (png.empty()) return TQ_SafePtr<ZOR_TextureSRC>::Null();
    source->links.push_back(std::make_unique<TQ_ImageFileLink>(FileSprite(demo, file, png)));
  }
  return source;
}

// A source's particles are drawn at its size, which a new source holds at 0
// (nothing shows): the editor gives every source it makes the full size.
TQ_SafePtr<ZOR_PtclSys_Geometry> FullSize(TQ_SafePtr<ZOR_PtclSys_Geometry> geometry) {
  geometry->size.base.SetValue(100);
  return geometry;
}

TQ_SafePtr<ZOR_VGraph> Ramp(float from, float to) {
  auto ramp = TQ_SafePtr<ZOR_VGraph>(new ZOR_VGraph_Line);
  static_cast<ZOR_VGraph_Line&>(*ramp).SetPoints({{0, from}, {1, to}});
  return ramp;
}

template <class Node>
std::unique_ptr<Node> Drawing(const TQ_SafePtr<ZOR_TextureSRC>& picture, uint32_t size, uint32_t from, uint32_t to,
                              TQ_SafePtr<ZOR_PtclSys_Geometry> geometry = TQ_SafePtr<ZOR_PtclSys_Geometry>::Null()) {
  auto node = std::make_unique<Node>();
  node->geometry = FullSize(geometry ? geometry : TQ_SafePtr<ZOR_PtclSys_Geometry>(new ZOR_PSGeometry_Point));
  node->texture.AssignValue(picture);
  node->spriteSize.value = size;
  node->colours.colours.value = {from, to};
  node->colours.mode.value = 1;
  return node;
}

// The figures an editor's project holds for the emitters that emit over one
// (a new one's figure, field, segment and path are empty, so all their
// particles start on one spot): a ring 10 to 30 pixels out that the circular
// kind's particles circle and leave at 20 pixels a second, a 120 x 80 field
// in half perspective, a 100-pixel segment whose stream fans upwards, and a
// rising S-curve for the line and the path. The field and the paths lie in
// the slide's own coordinates (the field about the emitter's offset), so
// they are laid about the tree's place `at`.
void GiveFigure(ZOR_PSGeometry_Emitter& emitter, const Vec3& at) {
  if (auto* circular = dynamic_cast<ZOR_PSGeomEmit_Circular*>(&emitter)) {
    auto ring = TQ_SafePtr<ZOR_VFigure>(new ZOR_VFigure_Sector);
    auto& sector = static_cast<ZOR_VFigure_Sector&>(*ring);
    sector.innerRadius.value = 10;
    sector.outerRadius.value = 30;
    sector.opening.value = 360;
    circular->figure.SetFigure(ring, nullptr);
    circular->radialSpeed.SetValue(20);
  } else if (auto* field = dynamic_cast<ZOR_PSGeomEmit_Field*>(&emitter)) {
    field->width.value = 120;
    field->depth.value = 80;
    field->perspective.SetValue(50);
    field->offset.value = at;
  } else if (auto* stream = dynamic_cast<ZOR_PSGeomEmit_Stream*>(&emitter)) {
    stream->startPoint.value = {-50, 0, 0};
    stream->endPoint.value = {50, 0, 0};
    stream->startDirection.SetValue(120);
    stream->endDirection.SetValue(60);
  } else if (auto* line = dynamic_cast<ZOR_PSGeometry_Line*>(&emitter)) {
    line->path.nodes.emplace_back(new DX_BSplinePnt(at.x - 50, at.y + 30));
    line->path.nodes.emplace_back(new DX_BSplinePnt(at.x - 10, at.y - 30));
    line->path.nodes.emplace_back(new DX_BSplinePnt(at.x + 20, at.y + 30));
    line->path.nodes.emplace_back(new DX_BSplinePnt(at.x + 50, at.y - 30));
    line->path.Rebuild();
  }
}

// A stem on a tree at `at` whose particles leave their parent at `speed`
// pixels a second: a new emitter's speed of 0 keeps every generation on its
// parent's spot.
std::unique_ptr<ZOR_PSTree_Stem> Stem(std::u16string_view kind, const Vec3& at, uint32_t count, float lifetime,
                                      uint32_t speed = 0) {
  auto made = CreateByName<ZOR_IOF_Item>(kind);
  auto* geometry = dynamic_cast<ZOR_PtclSys_Geometry*>(made.get());
  if (!geometry) return nullptr;
  made.release();
  if (auto* emitter = dynamic_cast<ZOR_PSGeometry_Emitter*>(geometry)) {
    emitter->count.value = count;
    emitter->lifetime.value = lifetime;
    emitter->speed.base.SetValue(speed);
    GiveFigure(*emitter, at);
  }
  return std::make_unique<ZOR_PSTree_Stem>(FullSize(TQ_SafePtr<ZOR_PtclSys_Geometry>(geometry)));
}

std::unique_ptr<ZOR_PSTree_Root> Tree(float x, float y) {
  auto tree = std::make_unique<ZOR_PSTree_Root>();
  tree->position.value = {x, y, 0};
  return tree;
}

bool Slide(DemoBuilder& demo, const char16_t* name, const char16_t* file, float warmth,
           std::vector<std::unique_ptr<ZOR_PSTree_Root>> trees) {
  TQ_SlideContainer* slide = demo.AddPictureSlide(name, file, Garden(warmth), {1.0f, 5.0f, 1.0f});
  if (!slide) return false;
  for (auto& tree : trees) {
    tree->name = name;
    slide->firstObjects.push_back(std::move(tree));
  }
  return true;
}

}  // namespace

bool AddPlantSlides(DemoBuilder& demo) {
  const TQ_SafePtr<ZOR_TextureSRC> glow = Pictures(demo, {{u"plant-glow.png", SoftGlow(64)}});
  const TQ_SafePtr<ZOR_TextureSRC> band = Pictures(demo, {{u"plant-band.png", Band(32)}});
  const TQ_SafePtr<ZOR_TextureSRC> balloonPictures =
      Pictures(demo, {{u"plant-balloon.png", SoftGlow(96)},
                      {u"plant-light1.png", Highlight(96, 0.35f, 0.3f, 0.3f)},
                      {u"plant-light2.png", Highlight(96, 0.65f, 0.7f, 0.4f)}});
  if (!glow || !band || !balloonPictures) return false;
  bool made = true;
  {  // A tree: leaves that grow over their life with a screen glow, a trail and tendrils.
    auto tree = Tree(kW / 2.0f, kH * 0.7f);
    auto stem = Stem(u"ZOR_PSGeomEmit_Sector", tree->position.value, 8, 3, 70);
    if (!stem) return false;
    // Branches rise from the root within 40 degrees either side of upright.
    auto& sector = static_cast<ZOR_PSGeomEmit_Sector&>(*stem->geometry);
    sector.sector.SetValue(90);
    sector.sector.halfWidth.SetValue(80);
    auto leaves = Drawing<ZOR_PSTree_Leaf>(glow, 32, 0x40FF80, 0x20A0FF);
    auto grow = TQ_SafePtr<ZOR_VGraph>(new ZOR_VGraph_Line);
    static_cast<ZOR_VGraph_Line&>(*grow).SetPoints({{0, 0.2f}, {0.5f, 1.5f}, {1, 0.5f}});
    leaves->growth.graph.InstallGraph(grow);
    leaves->glowMode.value = ZOR_PSTree_Leaf::kScreenGlow;
    leaves->glowBlurAmount.value = 40;
    leaves->glowColour.value = 0x80FFC0;
    leaves->glowBrightness.SetValue(100);
    auto trace = Drawing<ZOR_PSTree_Trace>(band, 3, 0xFFFFFF, 0x2080FF);
    trace->lifetime.value = 0.8f;
    trace->blendMode.value = 1;
    // Tendrils 6 pixels wide and 100 long that taper to a point at their tip.
    auto curve = Drawing<ZOR_PSTree_Curve>(band, 8, 0x30C060, 0x60FFA0);
    curve->width.value = 6;
    curve->startLength.value = 10;
    curve->bodyLength.value = 60;
    curve->endLength.value = 30;
    curve->widthProfile[1].InstallGraph(Ramp(1, 0));
    curve->widthProfile[2].InstallGraph(Ramp(0.3f, 1));
    curve->innerGlowAmount.value = 30;
    curve->innerGlowColour.colour.value = 0xFFFFFF;
    stem->children.value.emplace_back(std::move(leaves));
    stem->children.value.emplace_back(std::move(trace));
    stem->children.value.emplace_back(std::move(curve));
    tree->nodes.value.emplace_back(std::move(stem));
    std::vector<std::unique_ptr<ZOR_PSTree_Root>> trees;
    trees.push_back(std::move(tree));
    made = made && Slide(demo, u"Plants: a tree", u"plant-tree.png", 1.0f, std::move(trees));
  }
  {  // A party balloon lit by two light maps, and a preset holding the same tree.
    std::vector<std::unique_ptr<ZOR_PSTree_Root>> trees;
    auto tree = Tree(kW * 0.3f, kH / 2.0f);
    auto balloon = Drawing<ZOR_PartyBalloon>(balloonPictures, 140, 0x4040FF, 0xFF40FF);
    balloon->lightMap1.SetValue(80);
    balloon->lightMap2.SetValue(40);
    tree->nodes.value.emplace_back(std::move(balloon));
    trees.push_back(std::move(tree));
    auto preset = std::make_unique<ZOR_PtclSysPreset>();
    preset->position.value = {kW * 0.7f, kH / 2.0f, 0};
    auto stem = Stem(u"ZOR_PSGeomEmit_Circular", preset->position.value, 12, 2, 50);
    if (!stem) return false;
    stem->children.value.emplace_back(Drawing<ZOR_PSTree_Leaf>(glow, 28, 0xFFC040, 0xFF4020));
    preset->nodes.value.emplace_back(std::move(stem));
    trees.push_back(std::move(preset));
    made = made && Slide(demo, u"Plants: balloon and preset", u"plant-balloon-slide.png", 0.6f, std::move(trees));
  }
  {  // A tree per emitter kind: each emits on the root, over its figure, with leaves on what it emits.
    std::vector<std::unique_ptr<ZOR_PSTree_Root>> trees;
    const std::u16string_view kinds[] = {u"ZOR_PSGeomEmit_Point",  u"ZOR_PSGeomEmit_Circular", u"ZOR_PSGeomEmit_Sector",
                                         u"ZOR_PSGeomEmit_Rect",   u"ZOR_PSGeomEmit_Field",    u"ZOR_PSGeomEmit_Stream",
                                         u"ZOR_PSGeomEmit_Line",   u"ZOR_PSGeomEmit_Path",     u"ZOR_PSGeometry_Trace"};
    for (size_t i = 0; i < std::size(kinds); ++i) {
      auto tree = Tree(100 + 150.0f * float(i % 5), 120 + 200.0f * float(i / 5));
      auto stem = Stem(kinds[i], tree->position.value, 10, 2, 30);
      if (!stem) return false;
      stem->children.value.emplace_back(Drawing<ZOR_PSTree_Leaf>(glow, 32, 0xFFFFFF, 0x40A0FF));
      tree->nodes.value.emplace_back(std::move(stem));
      trees.push_back(std::move(tree));
    }
    made = made && Slide(demo, u"Plants: emitters", u"plant-emitters.png", 0.3f, std::move(trees));
  }
  {  // A tree per source that makes its particles when spawned.
    std::vector<std::unique_ptr<ZOR_PSTree_Root>> trees;
    const std::u16string_view kinds[] = {u"ZOR_PSGeometry_Point", u"ZOR_PSGeometry_Swarm", u"ZOR_PSSource_Group"};
    for (size_t i = 0; i < std::size(kinds); ++i) {
      auto object = CreateByName<ZOR_IOF_Item>(kinds[i]);
      auto* geometry = dynamic_cast<ZOR_PtclSys_Geometry*>(object.get());
      if (!geometry) return false;
      object.release();
      // A new swarm or group makes no particles (a count, rows and columns of
      // 0): the swarm wanders 12 particles at 30 to 40 pixels a second in a 120-pixel box, the group lays
      // 3 x 3 over a 120-pixel square.
      if (auto* swarm = dynamic_cast<ZOR_PSGeometry_Swarm*>(geometry)) {
        swarm->count.value = 12;
        swarm->speedFactor.SetValue(10);
        swarm->frequency.SetValue(50);
        swarm->smoothing.SetValue(25);
        swarm->width.value = swarm->height.value = 120;
      } else if (auto* group = dynamic_cast<ZOR_PSSource_Group*>(geometry)) {
        group->rows.value = group->columns.value = 3;
        auto square = TQ_SafePtr<ZOR_VFigure>(new ZOR_VFigure_Rect);
        static_cast<ZOR_VFigure_Rect&>(*square).width.value = 120;
        static_cast<ZOR_VFigure_Rect&>(*square).height.value = 120;
        group->shape.SetFigure(square, nullptr);
        group->rowPhase.SetValue(180);
        group->columnPhase.SetValue(180);
      }
      // The point and the group, which sit still on a still root, pulse in
      // size (from nothing to full, about once in two seconds), the group as
      // a wave that runs across its rows and columns; a new source's
      // oscillators are off.
      if (!dynamic_cast<ZOR_PSGeometry_Swarm*>(geometry)) {
        geometry->scaleOscillator.kind.value = HarmonicParams::kCosine;
        geometry->scaleOscillator.frequency.SetValue(30);
      }
      auto tree = Tree(200 + 200.0f * float(i), kH / 2.0f);
      tree->nodes.value.emplace_back(
          Drawing<ZOR_PSTree_Leaf>(glow, 40, 0xFF8040, 0xFFFF80, TQ_SafePtr<ZOR_PtclSys_Geometry>(geometry)));
      trees.push_back(std::move(tree));
    }
    made = made && Slide(demo, u"Plants: sources", u"plant-sources.png", 0.8f, std::move(trees));
  }
  return made;
}

}  // namespace zor::demo
