// The 3D objects' slides: butterflies over a meadow, a clock, and leaves
// falling in the wind. Pictures and the leaf mesh are made here; the leaves
// carry theirs inside the object.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene/objects3d/butterfly.h"
#include "scene/objects3d/clock.h"
#include "scene/objects3d/falling_objects.h"
#include "tools/demo/demo_builder.h"

namespace zor::demo {
namespace {

using namespace tools;
using tools::Image;

constexpr int kW = 512, kH = 288;

// Sky over a green slope.
Image Meadow() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1), n = 0.9f + 0.2f * Fractal(x, y, kW, 6, 4, 47);
      const bool ground = y > kH - 70 + 12 * std::sin(x * 0.02f);
      img.At(x, y) = ground ? Argb(1, 0.25f * n, 0.5f * n, 0.15f * n) : Argb(1, Mix(0.5f, 0.85f, t), Mix(0.7f, 0.9f, t), 0.98f);
    }
  return img;
}

// A wall behind the clock, warm in the middle.
Image Wall() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float d = std::hypot(x - kW / 2.0f, y - kH / 2.0f) / kW, n = 0.9f + 0.1f * Hash(x / 3, y / 3, 5);
      img.At(x, y) = Argb(1, Mix(0.75f, 0.35f, d) * n, Mix(0.6f, 0.25f, d) * n, Mix(0.45f, 0.2f, d) * n);
    }
  return img;
}

// An autumn evening.
Image Dusk() {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = float(y) / (kH - 1), n = 0.85f + 0.3f * Fractal(x, y, kW, 5, 4, 12);
      img.At(x, y) = Argb(1, Mix(0.35f, 0.9f, t) * n, Mix(0.3f, 0.55f, t) * n, Mix(0.5f, 0.3f, t) * n);
    }
  return img;
}

// A butterfly wing along u (root at 0) and v (chord): orange with a dark rim
// and two white spots; transparent outside its rounded outline.
Image Wing() {
  Image img(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float u = (x + 0.5f) / 128, v = (y + 0.5f) / 128 - 0.5f;
      const float edge = std::hypot(u, v / (0.25f + 0.25f * u));
      const float inside = 1 - Smooth(0.92f, 1.0f, edge);
      const bool rim = edge > 0.8f, spot = std::hypot(u - 0.75f, std::fabs(v) - 0.12f) < 0.06f;
      const float c = spot ? 1.0f : rim ? 0.08f : 1.0f;
      img.At(x, y) = Argb(inside, c, spot ? 1.0f : rim ? 0.05f : 0.5f, spot ? 1.0f : rim ? 0.05f : 0.05f);
    }
  return img;
}

// A leaf with a midrib, pointing up the picture.
Image Leaf() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float u = (x + 0.5f) / 64 - 0.5f, v = (y + 0.5f) / 64;
      const float half = 0.45f * std::sin(3.14159f * v);
      const float inside = 1 - Smooth(half - 0.03f, half, std::fabs(u));
      const float rib = 1 - Smooth(0.0f, 0.03f, std::fabs(u));
      img.At(x, y) = Argb(inside, Mix(0.85f, 0.6f, v) - 0.2f * rib, Mix(0.45f, 0.25f, v) - 0.1f * rib, 0.08f);
    }
  return img;
}

// A flat leaf 20 units long in the xy plane, as .X text, bent a little along
// its midrib so that it catches the light as it turns.
std::vector<uint8_t> LeafMesh() {
  const std::string text =
      "xof 0303txt 0032\nMesh {\n 6;\n 0;-10;0;,\n -6;-3;2;,\n 6;-3;2;,\n -6;4;2;,\n 6;4;2;,\n 0;10;0;;\n"
      " 4;\n 3;0,1,2;,\n 3;1,3,2;,\n 3;2,3,4;,\n 3;3,5,4;;\n"
      " MeshTextureCoords {\n  6;\n  0.5;1.0;,\n  0.0;0.65;,\n  1.0;0.65;,\n  0.0;0.3;,\n  1.0;0.3;,\n  0.5;0.0;;\n }\n}\n";
  return {text.begin(), text.end()};
}

void Embed(EmbeddedFile& record, const char16_t* name, std::vector<uint8_t> bytes) {
  record.path = name;
  record.size = uint32_t(bytes.size());
  record.bytes = std::move(bytes);
}

}  // namespace

bool AddObject3dSlides(DemoBuilder& demo) {
  const SlideTiming timing{1.0f, 6.0f, 1.0f};

  auto butterflies = std::make_unique<TQ_ButterflyConstructor>();
  butterflies->name = u"Butterflies";
  butterflies->count.value = 6;
  butterflies->picture.SetKey(demo.CarryPicture(u"wing.png", Wing()));
  TQ_SlideContainer* meadow = demo.AddPictureSlide(u"Butterflies", u"meadow.png", Meadow(), timing);
  if (!meadow || butterflies->picture.path.empty()) return false;
  meadow->firstObjects.push_back(std::move(butterflies));

  auto clock = std::make_unique<TQ_ClockConstructor>();
  clock->name = u"Clock";
  clock->placement.anchorX.value = kW / 2;  // the face whole, in the middle of the wall
  clock->placement.anchorY.value = kH / 2;
  clock->size.value = 200;
  TQ_SlideContainer* wall = demo.AddPictureSlide(u"Clock", u"wall.png", Wall(), timing);
  if (!wall) return false;
  wall->firstObjects.push_back(std::move(clock));

  auto leaves = std::make_unique<TQ_3D_in_2D_array_Constructor>();
  leaves->name = u"Falling leaves";
  leaves->count.value = 40;
  leaves->params.size.value = 36;
  leaves->params.fallSpeed.value = 40;
  leaves->params.drift.value = 60;
  leaves->params.driftChangeRate.value = 20;
  leaves->params.spinSpeed.value = 60;
  leaves->params.direction.SetAngle(290);
  Embed(leaves->meshFile, u"leaf.x", LeafMesh());
  std::vector<uint8_t> leafPicture = demo.Png(Leaf(), "leaf.png");
  if (leafPicture.empty()) return false;
  Embed(leaves->pictureFile, u"leaf.png", std::move(leafPicture));
  TQ_SlideContainer* dusk = demo.AddPictureSlide(u"Falling leaves", u"dusk.png", Dusk(), timing);
  if (!dusk) return false;
  dusk->firstObjects.push_back(std::move(leaves));
  return true;
}

}  // namespace zor::demo
