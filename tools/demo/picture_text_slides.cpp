// The picture text, the 3D text and the animated font: texts coming and going
// by each transition, some filled with a pattern; a 3D text turning and one
// whose letters hop along an arc; and a word whose letters play their frames.
// Text pictures and letter meshes come from the demo's own bitmap font.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/timing/random_timeline.h"
#include "scene/texts/animated_font.h"
#include "scene/texts/picture_text.h"
#include "scene/texts/text_3d.h"
#include "tools/demo/bitmap_font.h"
#include "tools/demo/demo_builder.h"

namespace zor::demo {
namespace {

using namespace tools;
using tools::Image;

constexpr int kW = 800, kH = 450;

// A deep blue evening with a faint glow low in the middle.
Image Evening() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1), g = std::exp(-std::hypot(x - kW / 2.0f, y - kH * 0.8f) / 300);
      img.At(x, y) = Argb(1, Mix(0.05f, 0.2f, t) + 0.3f * g, Mix(0.08f, 0.15f, t) + 0.2f * g, Mix(0.25f, 0.35f, t));
    }
  return img;
}

// A dark half-transparent plate with rounded ends behind a text.
Image Plate(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float r = h / 2.0f, cx = std::clamp(float(x), r, w - r);
      const float inside = 1 - Smooth(r - 2, r, std::hypot(x - cx, y - r));
      img.At(x, y) = Argb(0.55f * inside, 0.05f, 0.05f, 0.1f);
    }
  return img;
}

// The letters' look: white at the top, warm at the bottom.
Image Look(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.At(x, y) = Argb(1, 1, Mix(1, 0.8f, float(y) / h), Mix(1, 0.5f, float(y) / h));
  return img;
}

// Diagonal stripes for the pattern fill.
Image Stripes() {
  Image img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) img.At(x, y) = (x + y) % 16 < 8 ? Argb(1, 1, 0.3f, 0.3f) : Argb(1, 1, 0.9f, 0.3f);
  return img;
}

// A picture text of `text` whose quad starts at (x, y), appearing and
// disappearing by `mode`, filled with the stripes when `fill` is set.
std::unique_ptr<ZOR_2DTex> PictureText(DemoBuilder& demo, std::u16string_view text, float x, float y, int32_t mode,
                                       const LinkKey& stripes, bool fill) {
  constexpr int kScale = 4, kMargin = 8;
  const Image letters = TextPicture(text, kScale, 0xFFFFFFFF, 0, kMargin);
  const float w = float(letters.w), h = float(letters.h);
  auto t = std::make_unique<ZOR_2DTex>();
  t->name = std::u16string(u"Picture text: ") + std::u16string(text);
  t->effectLink.SetKey({u"common_res.dll", 5003});
  const Vec3 corners[4] = {{x, y, 0}, {x, y + h, 0}, {x + w, y, 0}, {x + w, y + h, 0}};
  for (int i = 0; i < 4; ++i) t->placement.corners[size_t(i)].value = corners[i];
  // The text reads its pictures and its fill as frames.
  for (const LinkKey& key : {demo.CarryFrames(u"text.png", letters), demo.CarryFrames(u"look.png", Look(letters.w, letters.h)),
                             demo.CarryFrames(u"plate.png", Plate(letters.w, letters.h))})
    t->textPictures.value.links.push_back(std::make_unique<TQ_ImageFileLink>(key));
  t->shadow.enabled.value = 1;
  t->shadow.colour.colour.value = 0;
  t->shadow.colour.transparency.SetValue(40);
  t->shadow.distance.value = 3;
  t->shadowDirection.SetValue(315);
  t->style.font.colour.colour.value = fill ? 0xFFFFFF : 0x60D0FF;  // COLORREF: red in the low byte
  t->fillSwitch.value = fill ? 1 : 0;
  t->fillPicture.value.links.push_back(std::make_unique<TQ_ImageFileLink>(stripes));
  t->fillScale.SetValue(100);
  t->appearMode.value = mode;
  t->disappearMode.value = mode;
  auto* own = static_cast<ZOR_RandomTimeLine*>(t->ownTimeline.Get());
  own->params.first.min.value = 50;
  own->params.first.max.value = 100;
  own->params.second.min.value = 200;
  own->params.second.max.value = 300;
  own->params.fadeIn.SetValue(100);
  own->params.fadeOut.SetValue(100);
  t->timing.SetValue(ZOR_SmartTiming::kRandom);
  return t;
}

// The glyph mesh of `text`: every dot of the bitmap font a box one unit
// across and one deep, letter i the subset i + 1, in XYZ | NORMAL vertices.
// Each face is wound both ways so that it shows from whichever side the
// camera's mapping makes its front.
std::shared_ptr<TextMesh> LetterMesh(std::u16string_view text) {
  std::vector<float> vertices;
  std::vector<uint16_t> indices;
  std::vector<uint32_t> attributes;
  struct Face {
    Vec3 normal, corner, u, v;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    for (const GlyphDot& dot : GlyphDots(text[i])) {
      const float x = float(i * kGlyphAdvance + size_t(dot.column)), y = float(kGlyphRows - 1 - dot.row);
      const Face faces[6] = {
          {{0, 0, -1}, {x, y, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {x, y, 0}, {1, 0, 0}, {0, 1, 0}},
          {{-1, 0, 0}, {x, y, -1}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {x + 1, y, -1}, {0, 1, 0}, {0, 0, 1}},
          {{0, -1, 0}, {x, y, -1}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {x, y + 1, -1}, {1, 0, 0}, {0, 0, 1}},
      };
      for (const Face& f : faces) {
        const uint16_t first = uint16_t(vertices.size() / 6);
        for (int c = 0; c < 4; ++c) {
          const float a = float(c & 1), b = float(c >> 1);
          vertices.insert(vertices.end(), {f.corner.x + a * f.u.x + b * f.v.x, f.corner.y + a * f.u.y + b * f.v.y,
                                           f.corner.z + a * f.u.z + b * f.v.z, f.normal.x, f.normal.y, f.normal.z});
        }
        for (uint16_t k : {0, 1, 2, 2, 1, 3, 0, 2, 1, 1, 2, 3}) indices.push_back(uint16_t(first + k));
        attributes.insert(attributes.end(), 4, uint32_t(i + 1));
      }
    }
  }
  const auto bytes = [](const auto& v) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(v[0]));
  };
  std::optional<FvfMesh> made = MakeFvfMesh(uint32_t(attributes.size()), uint32_t(vertices.size() / 6), 0, 0x012, 24,
                                            bytes(vertices), bytes(indices), bytes(attributes));
  if (!made) return nullptr;
  auto mesh = std::make_shared<TextMesh>();
  mesh->record = std::move(*made);
  return mesh;
}

// A 3D text of `text` centred at (x, y), `scale` pixels per dot.
std::unique_ptr<ZOR_3DTex> Text3D(std::u16string_view text, float x, float y, uint32_t scale, uint32_t colour) {
  auto t = std::make_unique<ZOR_3DTex>();
  t->name = std::u16string(u"3D text: ") + std::u16string(text);
  t->mesh = LetterMesh(text);
  t->position.value = {x, y, 0};
  t->depth.SetValue(250);  // one unit deep, as the boxes are
  t->ambient.value = 0x50;
  t->lightElevation.value = 60;
  t->lightAzimuth.value = 45;
  t->style.font.size.value = scale;
  t->style.font.colour.colour.value = colour;
  const float width = float(text.size() * kGlyphAdvance - 1);
  t->textBounds.corners[0].value = {0, 0, 0};
  t->textBounds.corners[1].value = {0, float(kGlyphRows), 0};
  t->textBounds.corners[2].value = {width, 0, 0};
  t->textBounds.corners[3].value = {width, float(kGlyphRows), 0};
  for (size_t i = 0; i < text.size(); ++i) {
    const float left = float(i * kGlyphAdvance), right = left + kGlyphColumns;
    t->letterBounds.push_back({Vec3{left, 0, 0}, Vec3{left, float(kGlyphRows), 0}, Vec3{right, 0, 0},
                               Vec3{right, float(kGlyphRows), 0}});
  }
  t->letterMatrices.assign(text.size(), Matrix{});
  return t;
}

}  // namespace

bool AddPictureTextSlides(DemoBuilder& demo) {
  const SlideTiming timing{1.0f, 8.0f, 1.0f};
  const Image evening = Evening();

  // Every transition, the odd ones filled with the stripes.
  TQ_SlideContainer* texts = demo.AddPictureSlide(u"Picture text", u"evening.png", evening, timing);
  const LinkKey stripes = demo.CarryFrames(u"stripes.png", Stripes());
  if (!texts || stripes.path.empty()) return false;
  const char16_t* names[8] = {u"FADE", u"FROM LEFT", u"FROM RIGHT", u"FROM TOP",
                              u"FROM BELOW", u"OPEN UP", u"OPEN WIDE", u"OPEN ALL"};
  for (int mode = 1; mode <= 8; ++mode) {
    const float x = mode <= 4 ? 60.0f : 440.0f, y = 40.0f + 95.0f * float((mode - 1) % 4);
    auto text = PictureText(demo, names[mode - 1], x, y, mode, stripes, mode % 2 == 1);
    if (text->textPictures.value.links[0]->path.empty()) return false;
    texts->firstObjects.push_back(std::move(text));
  }

  // A word turning about the vertical axis, and a line whose letters hop
  // one after another along an arc.
  TQ_SlideContainer* solid = demo.AddPictureSlide(u"3D text", u"evening3d.png", evening, timing);
  auto turning = Text3D(u"TURN", 400, 100, 12, 0x30C0FF);
  // High enough that the arc's ends, which bend downwards, stay on the picture.
  auto hopping = Text3D(u"HOP ON AN ARC", 400, 230, 7, 0xFF9040);
  if (!solid || !turning->mesh || !hopping->mesh) return false;
  turning->textMotion.value = ZOR_3DTex::kTurn;
  turning->turnAxis.value = 1;
  turning->textSpeed.SetValue(60);
  hopping->letterMotion.value = ZOR_3DTex::kHop;
  hopping->letterAmplitude.value = 60;
  hopping->letterSpeed.SetValue(100);
  hopping->letterDelay.SetValue(120);
  hopping->letterPause.value = 1;
  hopping->letterPeriod.SetValue(15);  // 3 s a round
  hopping->arcAngle.SetValue(100);
  hopping->arcSide.value = 1;
  solid->firstObjects.push_back(std::move(turning));
  solid->firstObjects.push_back(std::move(hopping));

  // "GLOW": each letter a module list of three frames.
  TQ_SlideContainer* glyphs = demo.AddPictureSlide(u"Animated font", u"evening_font.png", evening, timing);
  if (!glyphs) return false;
  auto font = std::make_unique<TQ_AnimatedFont>();
  font->name = u"Animated font";
  font->text.value = u"GLOW";
  // Each colour for half a second.
  font->frameSpeed.SetValue(50);
  font->scale.SetValue(150);
  font->position.value = {400, 225, 0};
  const char16_t letters[4] = {u'G', u'L', u'O', u'W'};
  for (int i = 0; i < 4; ++i) {
    font->glyphLinks.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"common_res.dll", 3101 + i}));
    font->glyphTable.emplace(letters[i], FontGlyphEntry{std::u16string(1, letters[i]), i, 0});
    font->emissionPoints.Append({400 - 108 + 54.0f * float(i), 225 - 32, 0});
  }
  glyphs->firstObjects.push_back(std::move(font));
  return true;
}

}  // namespace zor::demo
