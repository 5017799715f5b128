// Particle-tree kinds in the demo: every motion law through a figure source, a
// lattice filling row by row, the effect kinds over two slides, text fading in
// by each order and crawling along its box (glyphs from a small picture font of
// the demo's own), and a picture bursting into fragments and coming back.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "particles/physics/centred_laws.h"
#include "particles/physics/explode_node.h"
#include "particles/physics/exploding_picture.h"
#include "particles/physics/lattice_physics.h"
#include "particles/physics/motion_laws.h"
#include "particles/physics/nest_physics.h"
#include "particles/physics/root_point.h"
#include "particles/physics/source_physics.h"
#include "particles/physics/text_node.h"
#include "particles/physics/text_physics.h"
#include "particles/tree/angle_effects.h"
#include "particles/tree/colour_effects.h"
#include "particles/tree/force_effects.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/time_func_effects.h"
#include "tools/demo/particle_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;
using tools::Mix;

constexpr int kW = 800, kH = 450;
constexpr int32_t kNormal = 0, kSum = 1;

// Dusk: violet above, a warm glow low down.
Image Dusk(float warmth) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1);
      const float glow = std::exp(-(t - 0.8f) * (t - 0.8f) * 30) * (0.6f + 0.4f * std::sin(x * 0.01f));
      img.At(x, y) = Argb(1, Mix(0.12f, 0.5f, glow * warmth), Mix(0.06f, 0.25f, glow), Mix(0.25f, 0.1f, t));
    }
  return img;
}

// Rings of colour with a light centre: the picture that bursts.
Image Medallion(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
      const float band = 0.5f + 0.5f * std::cos(d * 18);
      img.At(x, y) = Argb(d < 1 ? 1.0f : 0.0f, Mix(1.0f, 0.9f, d), Mix(0.9f, 0.3f, band * d), Mix(0.5f, 1.0f, band * d));
    }
  return img;
}

// The letters the text slides spell, 5 x 7 dots each (row by row, '#' lit).
constexpr char kLetters[] = "PARTICLEXNOW";
constexpr std::array<const char*, 12> kDots = {
    "####.#...##...#####.#....#....#....",  // P
    ".###.#...##...#######...##...##...#",  // A
    "####.#...##...#####.#.#..#..#.#...#",  // R
    "#####..#....#....#....#....#....#..",  // T
    "#####..#....#....#....#....#..#####",  // I
    ".#####....#....#....#....#.....####",  // C
    "#....#....#....#....#....#....#####",  // L
    "######....#....####.#....#....#####",  // E
    "#...##...#.#.#...#...#.#.#...##...#",  // X
    "#...###..##.#.##..###...##...##...#",  // N
    ".###.#...##...##...##...##...#.###.",  // O
    "#...##...##...##.#.##.#.##.#.#.#.#.",  // W
};
constexpr int kCell = 32;  // pixels per letter cell in the font picture

// The font picture: one cell per letter in a row, each dot a soft square.
Image Font() {
  Image img(kCell * int(kDots.size()), kCell);
  for (size_t k = 0; k < kDots.size(); ++k)
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        const int dx = (x - 3) / 5, dy = (y - 1) / 4;
        const bool lit = x >= 3 && y >= 1 && dx < 5 && dy < 7 && kDots[k][dy * 5 + dx] == '#';
        img.At(int(k) * kCell + x, y) = Argb(lit ? 1.0f : 0.0f, 1, 1, 1);
      }
  return img;
}

// Glyph points spelling `word` from its centre, letters `size` wide; the
// letters' places in the font picture go to `text`'s key map.
void Spell(ZOR_PtclSysPhys_Text& text, const std::string& word, float size) {
  GlyphPointRecord glyph;
  const float advance = size * 1.1f;
  const float left = -advance * float(word.size() - 1) / 2;
  for (size_t i = 0; i < word.size(); ++i) {
    const std::string_view letters(kLetters);
    const size_t k = letters.find(word[i]);
    if (k == std::string_view::npos) continue;  // a space
    const float u0 = float(k) / float(kDots.size()), u1 = float(k + 1) / float(kDots.size());
    text.keyMap[uint32_t(word[i])] = {u0, 0, u1, 1};
    glyph.points.push_back({uint32_t(word[i]), left + advance * float(i) - size / 2, -size / 2, size, size, true});
  }
  glyph.width = advance * float(word.size());
  text.glyphs = {glyph};
}

std::unique_ptr<ZOR_PtclSys_Constructor> Tree(float x, float y) {
  auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
  static_cast<ZOR_PtclSysPhys_RootPnt&>(*tree->root->physics).offset.SetValue({x, y, 0});
  return tree;
}

bool AddSlide(DemoBuilder& demo, const char16_t* name, const char16_t* file, float warmth,
              std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees, const SlideTiming& timing = {1.0f, 6.0f, 1.0f}) {
  TQ_SlideContainer* slide = demo.AddPictureSlide(name, file, Dusk(warmth), timing);
  if (!slide) return false;
  for (auto& tree : trees) {
    tree->name = name;
    slide->firstObjects.push_back(std::move(tree));
  }
  return true;
}

// A figure source in a small square at (x, y) moving its particles by `law`.
std::unique_ptr<ZOR_PtclSysPhys_SourceFig> Source(float x, float y, std::unique_ptr<ZOR_PtclSys_MotionLaw> law) {
  auto source = std::make_unique<ZOR_PtclSysPhys_SourceFig>();
  source->origin.SetGeom(Area(x, y, 30, 30));
  source->count.value = 40;
  source->count.effective = 40;
  source->law = TQ_SafePtr<ZOR_PtclSys_MotionLaw>(std::move(law));
  return source;
}

template <class Law>
std::unique_ptr<Law> Moving(float speed) {
  auto law = std::make_unique<Law>();
  law->speed.jitter.base.SetValue(speed);
  return law;
}

template <class E>
E& AddEffect(ZOR_PtclSysNode_Picture& node) {
  auto* effect = new ZOR_PtclSysEffect<E>;
  node.effects.Add(TQ_SafePtr<ZOR_ParticlSystem_Effect>(effect));
  return *effect;
}

}  // namespace

bool AddParticleKindSlides(DemoBuilder& demo) {
  const TQ_SafePtr<ZOR_TextureSRC> glow = SpriteSource(demo, u"kinds-glow.png", 9201, SoftGlow(64));
  const TQ_SafePtr<ZOR_TextureSRC> font = SpriteSource(demo, u"kinds-font.png", 9202, Font());
  const TQ_SafePtr<ZOR_TextureSRC> medallion = SpriteSource(demo, u"kinds-medallion.png", 9203, Medallion(128));
  if (!glow || !font || !medallion) return false;
  bool made = true;

  {  // Every motion law from a source of its own, in two rows of four.
    auto tree = Tree(0, 0);
    std::vector<std::unique_ptr<ZOR_PtclSys_MotionLaw>> laws;
    laws.push_back(Moving<ZOR_PtclSysMLaw_Kinematic>(60));
    auto vector = Moving<ZOR_PtclSysMLaw_Vector>(80);
    vector->direction.SetValue(90);
    vector->range.SetValue(30);
    laws.push_back(std::move(vector));
    laws.push_back(Moving<ZOR_PtclSysMLaw_Normal>(60));
    laws.push_back(Moving<ZOR_PtclSysMLaw_VelocityField>(60));
    laws.push_back(std::make_unique<ZOR_PtclSysMLaw_Loop>());
    laws.push_back(Moving<ZOR_PtclSysMLaw_Radial>(50));
    laws.push_back(Moving<ZOR_PtclSysMLaw_Spiral>(50));
    auto tunnel = Moving<ZOR_PtclSysMLCentred_Tunel>(40);
    tunnel->depth.SetValue(50);
    laws.push_back(std::move(tunnel));
    const uint32_t colours[] = {0xFFFFFF, 0x40C0FF, 0x40FF80, 0xFF8040, 0xFF40C0, 0x80FFFF, 0xFFFF40, 0xC080FF};
    for (size_t i = 0; i < laws.size(); ++i) {
      const float x = 100 + 200 * float(i % 4), y = i < 4 ? 120.0f : 330.0f;
      AddSprites(*tree->root, Source(x, y, std::move(laws[i])), glow, 14, colours[i], kSum);
    }
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    trees.push_back(std::move(tree));
    made = made && AddSlide(demo, u"Particles: motion laws", u"kinds-laws.png", 0.3f, std::move(trees));
  }
  {  // A lattice sweeping its cells column by column, mirrored; a soft sprite per cell.
    auto tree = Tree(0, 0);
    auto lattice = std::make_unique<ZOR_PtclSysPhys_Lattice>();
    lattice->origin.SetGeom(Area(kW / 2.0f, kH / 2.0f, kW * 3 / 4, kH / 2));
    lattice->cellsU.value = 12;
    lattice->cellsV.value = 6;
    lattice->stepU.SetValue(10);
    lattice->stepV.SetValue(5);
    lattice->mirrorU.value = 1;
    AddSprites(*tree->root, std::move(lattice), glow, 40, 0xFFC060, kSum);
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    trees.push_back(std::move(tree));
    made = made && AddSlide(demo, u"Particles: lattice", u"kinds-lattice.png", 0.8f, std::move(trees));
  }
  {  // Effects, a group of drifting lights each: pulsing, vibrating, swinging,
     // spinning, coloured from a table at random, and a scrolling picture.
    auto tree = Tree(0, 0);
    const struct {
      float x, y;
      const TQ_SafePtr<ZOR_TextureSRC>& sprite;
    } spots[] = {{160, 130, glow}, {400, 130, glow}, {640, 130, glow},
                 {160, 320, medallion}, {400, 320, glow}, {640, 320, medallion}};
    std::vector<ZOR_PtclSysNode_Picture*> groups;
    for (const auto& s : spots) {
      auto flow = std::make_unique<ZOR_PtclSysPhys_Flow>();
      flow->origin.SetGeom(Area(s.x, s.y, 180, 120));
      flow->count.value = 10;
      flow->flow.jitter.base.SetValue(20);
      flow->flow.last.SetValue(30);
      groups.push_back(&AddSprites(*tree->root, std::move(flow), s.sprite, 40, 0xFFFFFF, kSum));
    }
    AddEffect<ZOR_PtclSysEffect_Pulsation>(*groups[0]);
    AddEffect<ZOR_PtclSysEffect_Vibration>(*groups[1]);
    AddEffect<ZOR_PtclSysEffect_Swinging>(*groups[2]);
    AddEffect<ZOR_PtclSysEffect_Spin>(*groups[3]);
    auto& colours = AddEffect<ZOR_PtclSysEffect_ColorV>(*groups[4]);
    for (uint32_t c : {0x4040FFu, 0x40FF40u, 0xFF4040u, 0x40FFFFu}) colours.colours->colours.Append(c);
    AddEffect<ZOR_PtclSysEffect_ScrollTex>(*groups[5]);
    AddEffect<ZOR_PtclSysEffect_ForceGravitation>(*groups[5]);
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    trees.push_back(std::move(tree));
    made = made && AddSlide(demo, u"Particles: effects", u"kinds-effects.png", 0.5f, std::move(trees));
  }
  {  // Text fading in by point, by visible point and all together, and a line
     // crawling through its box; the slide's timeline drives the fades.
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    const int32_t orders[] = {ZOR_PtclSysPhys_Text::kByPoint, ZOR_PtclSysPhys_Text::kByVisiblePoint,
                              ZOR_PtclSysPhys_Text::kAllTogether};
    for (int row = 0; row < 4; ++row) {
      auto tree = Tree(kW / 2.0f, 80.0f + 95 * float(row));
      tree->timing.SetValue(ZOR_SmartTiming::kRandom);
      std::unique_ptr<ZOR_PtclSysPhys_Text> text;
      if (row < 3) {
        text = std::make_unique<ZOR_PtclSysPhys_Text>();
        text->appearOrder.value = orders[row];
        text->appearOff.value = 0;
        text->appearTime.SetValue(60);
        Spell(*text, "PARTICLE TEXT", 40);
      } else {
        auto crawl = std::make_unique<ZOR_PtclSysPhys_CrawlingText>();
        crawl->speed.jitter.base.SetValue(120);
        crawl->origin.SetGeom(Area(0, 0, kW - 160, 60));
        Spell(*crawl, "CRAWL NOW", 40);
        text = std::move(crawl);
      }
      AddSprites(*tree->root, std::move(text), font, 40, row == 3 ? 0x60E0FF : 0xFFFFFF, kNormal,
                 std::make_unique<ZOR_PtclSysNodePic_2DText>());
      trees.push_back(std::move(tree));
    }
    made = made && AddSlide(demo, u"Particles: text", u"kinds-text.png", 0.2f, std::move(trees));
  }
  {  // A picture that bursts into spinning fragments and comes back together.
    // The whole picture is one particle (the group's count stays 1): every
    // further particle of the group would draw it again on the same spot.
    auto tree = Tree(kW / 2.0f, kH / 2.0f);
    auto& node = AddSprites(*tree->root, std::make_unique<ZOR_PtclSysPhys_ExplodingPic>(), medallion, 220,
                            0xFFFFFF, kNormal, std::make_unique<ZOR_PtclSysNodePic_Explode>());
    auto& burst = static_cast<ZOR_PtclSysPhys_ExplodingPic&>(*node.physics);
    burst.fragmentSize.base.SetValue(40);
    burst.fragmentSpeed.base.SetValue(120);
    burst.fragmentLife.base.SetValue(150);
    std::vector<std::unique_ptr<ZOR_PtclSys_Constructor>> trees;
    trees.push_back(std::move(tree));
    made = made && AddSlide(demo, u"Particles: exploding picture", u"kinds-explode.png", 0.6f, std::move(trees));
  }
  return made;
}

}  // namespace zor::demo
