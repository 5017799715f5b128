// Build tool: draws every picture and mesh that the player and the objects it
// plays take by id from "common_res.dll" or from the player's own resources.
//   gen_assets OUTDIR
// Writes OUTDIR/<name>.png and OUTDIR/<name>.x as the manifests name them, and
// checks that each decodes with the player's own loaders.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/embedded_file.h"
#include "core/io/stream.h"
#include "platform/device/png_writer.h"
#include "platform/media/picture_decoder.h"
#include "platform/media/x_mesh.h"
#include "tools/demo/bitmap_font.h"
#include "tools/picture_draw.h"

namespace {

using namespace zor::tools;

// Player's default texture: almost white, with a faint soft grain for height.
Image DefaultTexture() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) img.At(x, y) = Grey(0.92f + 0.08f * Fractal(x, y, 64, 4, 3, 2));
  return img;
}

// A soft body along the vertical axis with darker rings: butterfly body and the camera image.
Image Body() {
  Image img(64, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (x - 31.5f) / 12.0f, dy = (y - 63.5f) / 58.0f;
      const float d = dx * dx + dy * dy;
      const float ring = 0.75f + 0.25f * std::sin(y * 0.5f);
      img.At(x, y) = Argb(1 - Smooth(0.8f, 1.0f, d), 0.35f * ring, 0.25f * ring, 0.15f * ring);
    }
  return img;
}

// A row of flame tongues of different heights on black, rising from a bed of
// fire along the bottom edge: hot white cores, orange edges, fading to nothing
// at their tips. The flame renderer lays the picture once down its band, so
// the bed lies on the band's bottom and the tongues rise from it; the fire's
// scrolling noise only pulls them about, so they flicker where they stand.
// The fire reads the colour's brightness as heat, so everything outside the
// flames is black, not merely transparent.
Image FlamePattern() {
  constexpr int kTongues = 5;
  constexpr float kTips[kTongues] = {0.3f, 0.05f, 0.2f, 0.0f, 0.25f};  // where each tongue's tip starts
  Image img(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float v = y / 127.0f;  // 0 top, 1 bottom
      const int t = x * kTongues / 128;
      const float centre = (t + 0.5f) * 128.0f / kTongues, half = 64.0f / kTongues;
      const float rise = Smooth(kTips[t], kTips[t] + 0.55f, v);
      const float width = 0.1f + 0.8f * std::sqrt(rise);
      const float d = std::fabs(x - centre) / half / width;
      const float tongue = (1 - Smooth(0.3f, 1.0f, d)) * rise, bed = Smooth(0.7f, 0.9f, v);
      const float heat = std::max(tongue, bed);
      img.At(x, y) = Argb(1, heat, heat * Mix(0.35f, 1, heat * heat), heat * heat * heat);
    }
  return img;
}

// Glyphs of 5 x 7 dots, white on transparent, down a 32 x 512 strip. The
// falling code cuts a strip of height H and width W into H / W + 2 equal
// slices, one glyph each: one glyph is centred in each of those 18 slices.
Image GlyphStrip() {
  constexpr int kWidth = 32, kHeight = 512, kSlices = kHeight / kWidth + 2;
  constexpr int kPitch = 3, kDot = 2;
  Image img(kWidth, kHeight);
  for (int c = 0; c < kSlices; ++c) {
    const int top = int((c + 0.5f) * kHeight / kSlices) - (6 * kPitch + kDot) / 2;
    const int left = (kWidth - (4 * kPitch + kDot)) / 2;
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx) {
        if (Hash(gx < 3 ? gx : 4 - gx + (c % 3 == 0 ? 0 : 1), gy, c + 40) < 0.5f) continue;
        for (int y = 0; y < kDot; ++y)
          for (int x = 0; x < kDot; ++x) img.At(left + gx * kPitch + x, top + gy * kPitch + y) = 0xFFFFFFFF;
      }
  }
  return img;
}

// Glass ball: shade darkens the rim, gloss is a soft highlight upper left.
Image GlassShade() {
  Image img(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float d = std::hypot(x - 127.5f, y - 127.5f) / 128.0f;
      const float inside = 1 - Smooth(0.97f, 1.0f, d);
      img.At(x, y) = Argb(inside * (0.15f + 0.7f * Smooth(0.55f, 1.0f, d)), 0.02f, 0.03f, 0.08f);
    }
  return img;
}
Image GlassGloss() {
  Image img(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float dx = (x - 90) / 55.0f, dy = (y - 75) / 35.0f;
      const float rim = std::hypot(x - 127.5f, y - 127.5f) / 128.0f;
      const float spot = std::exp(-(dx * dx + dy * dy) * 2.0f);
      const float edge = Smooth(0.85f, 0.95f, rim) * (1 - Smooth(0.95f, 1.0f, rim)) * 0.35f;
      img.At(x, y) = Argb(std::max(spot * 0.85f, edge), 1, 1, 1);
    }
  return img;
}
// The stand is drawn on a quad from (-230.4, -372.2) to (232.9, -185.6) in the
// ball's units, under a ball of radius 254 centred on the origin: a brass
// cradle hugging the ball's lower rim, a neck and a wide foot, clear wherever
// the ball itself shows.
Image GlassStand() {
  Image img(256, 128);
  for (int py = 0; py < 128; ++py)
    for (int px = 0; px < 256; ++px) {
      const float x = -230.4f + (px + 0.5f) / 256 * 463.3f, y = -185.61f - (py + 0.5f) / 128 * 186.58f;
      const float r = std::hypot(x, y);
      const float cradle = Smooth(250, 256, r) * (1 - Smooth(272, 276, r)) * Smooth(-175, -200, y);
      const float neck = (1 - Smooth(34, 38, std::fabs(x))) * Smooth(-262, -266, y) * Smooth(-318, -314, y);
      const float foot = (1 - Smooth(-2, 2, std::fabs(x) - Mix(70, 200, Clamp01((-316 - y) / 50)))) * Smooth(-314, -318, y) *
                         (1 - Smooth(-366, -370, y));
      const float shine = 0.75f + 0.25f * std::cos(x / 230 * kPi);
      img.At(px, py) = Argb(std::max({cradle, neck, foot}), 0.78f * shine, 0.6f * shine, 0.28f * shine);
    }
  return img;
}

// Water: a tileable field of crossing ripples.
Image Ripples() {
  Image img(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float u = x * 2 * kPi / 256, v = y * 2 * kPi / 256;
      const float h = std::sin(3 * u + 2 * v) + 0.6f * std::sin(5 * u - 4 * v + 1) + 0.4f * std::sin(7 * v + 2) +
                      0.3f * (Fractal(x, y, 256, 8, 3, 89) - 0.5f) * 4;
      img.At(x, y) = Grey(0.5f + h / 6.6f);
    }
  return img;
}

// Fire: tileable flames streaking upwards.
Image FirePattern() {
  Image img(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float streak = ValueNoise(x / 8.0f, y / 32.0f, 16, 93) * 0.6f + Fractal(x, y, 128, 4, 3, 94) * 0.4f;
      img.At(x, y) = Argb(1, Clamp01(streak * 1.6f), Clamp01(streak * streak * 1.3f), Clamp01(std::pow(streak, 4.0f)));
    }
  return img;
}

// A glowing bolt along u, drawn twice: one variant in each half of v, so
// that a segment can flicker between them. Bolts are chains of segments:
// the middle part (u from 0.195 to 0.805) runs from the centre line back to
// it and joins the next segment; the parts outside it are the two ends,
// tapering off, shown only by the first and last segments.
Image Bolt(int seed, float r, float g, float b) {
  constexpr int kW = 256, kHalf = 64;
  constexpr float kCapLeft = 0.195f, kCapRight = 0.805f;
  Image img(kW, 2 * kHalf);
  for (int half = 0; half < 2; ++half) {
    std::vector<float> offset(kW, 0.0f);
    for (int x = 0; x < kW; ++x) offset[x] = (Hash(x / 12, half, seed) - 0.5f) * 22;
    for (int x = 1; x < kW; ++x) offset[x] = Mix(offset[x - 1], offset[x], 0.35f);
    for (int x = 0; x < kW; ++x) {
      const float inside = Clamp01(((x + 0.5f) / kW - kCapLeft) / (kCapRight - kCapLeft));
      offset[x] *= std::sin(kPi * inside);  // back on the centre line at both joins
    }
    for (int y = 0; y < kHalf; ++y)
      for (int x = 0; x < kW; ++x) {
        const float u = (x + 0.5f) / kW;
        const float ends = Smooth(0.04f, kCapLeft, u) * (1 - Smooth(kCapRight, 0.96f, u));
        const float d = std::fabs(y + 0.5f - kHalf / 2.0f - offset[x]);
        const float core = (1 - Smooth(0.8f, 2.5f, d)) * ends, glow = std::exp(-d * 0.18f) * ends;
        img.At(x, half * kHalf + y) = Argb(std::max(core, glow * 0.75f), Mix(r, 1, core), Mix(g, 1, core), Mix(b, 1, core));
      }
  }
  return img;
}

// Clock face with hour ticks, twelve at the top.
Image ClockFace() {
  Image img(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float dx = x - 127.5f, dy = y - 127.5f, d = std::hypot(dx, dy) / 128;
      const float a = std::atan2(dy, dx) / (2 * kPi) * 12;
      const bool tick = d > 0.78f && d < 0.9f && std::fabs(a - std::round(a)) < 0.06f;
      const float rim = Smooth(0.93f, 0.96f, d);
      const float c = tick ? 0.1f : Mix(0.96f, 0.25f, rim);
      img.At(x, y) = Argb(1 - Smooth(0.99f, 1.0f, d), c, c, c * 0.95f);
    }
  return img;
}
// One hand filling the picture: the clock stretches it over a thin quad, tip
// at the top (v = 0), a short tail at the bottom.
Image ClockHands() {
  Image img(32, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 32; ++x) {
      const float v = (y + 0.5f) / 256, across = std::fabs(x + 0.5f - 16) / 16;
      const float width = v < 0.15f ? v / 0.15f : 1.0f;  // a pointed tip
      img.At(x, y) = across < width ? 0xFF202020 : 0;
    }
  return img;
}

// Trail: white with soft edges across its width.
Image Trail() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) img.At(x, y) = Argb(std::sin(kPi * (y + 0.5f) / 64), 1, 1, 1);
  return img;
}

// A small loudspeaker.
Image SoundIcon() {
  Image img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float dy = std::fabs(y - 15.5f);
      const bool box = x >= 5 && x < 11 && dy < 4;
      const bool cone = x >= 11 && x < 18 && dy < 4 + (x - 11);
      const float arc = std::hypot(x - 14.0f, y - 15.5f);
      const bool wave = x > 19 && ((arc > 8 && arc < 10) || (arc > 12 && arc < 14));
      img.At(x, y) = (box || cone || wave) ? 0xFF303030 : 0;
    }
  return img;
}

// .X text meshes in the units the 3D objects draw as pixels: a butterfly body
// (a stretched octahedron along z, about 120 long), a wing (a quad in the xz
// plane reaching 80 out along x, flapping about the body's axis) and a clock
// quad 100 across in the xz plane (turned to face the viewer), v = 0 at +z.
std::string XMeshText(const std::vector<std::array<float, 5>>& vertices, const std::vector<std::array<int, 3>>& faces) {
  std::string s = "xof 0303txt 0032\nMesh {\n " + std::to_string(vertices.size()) + ";\n";
  for (size_t i = 0; i < vertices.size(); ++i)
    s += " " + std::to_string(vertices[i][0]) + ";" + std::to_string(vertices[i][1]) + ";" +
         std::to_string(vertices[i][2]) + ";" + (i + 1 < vertices.size() ? "," : ";") + "\n";
  s += " " + std::to_string(faces.size()) + ";\n";
  for (size_t i = 0; i < faces.size(); ++i)
    s += " 3;" + std::to_string(faces[i][0]) + "," + std::to_string(faces[i][1]) + "," + std::to_string(faces[i][2]) +
         ";" + (i + 1 < faces.size() ? "," : ";") + "\n";
  s += " MeshTextureCoords {\n  " + std::to_string(vertices.size()) + ";\n";
  for (size_t i = 0; i < vertices.size(); ++i)
    s += "  " + std::to_string(vertices[i][3]) + ";" + std::to_string(vertices[i][4]) + ";" +
         (i + 1 < vertices.size() ? "," : ";") + "\n";
  return s + " }\n}\n";
}
std::string BodyMesh() {
  return XMeshText({{0, 0, 60, 0.5f, 0}, {0, 0, -60, 0.5f, 1}, {8, 0, 0, 1, 0.5f}, {-8, 0, 0, 0, 0.5f},
                    {0, 8, 0, 0.5f, 0.5f}, {0, -8, 0, 0.5f, 0.5f}},
                   {{0, 2, 4}, {0, 4, 3}, {0, 3, 5}, {0, 5, 2}, {1, 4, 2}, {1, 3, 4}, {1, 5, 3}, {1, 2, 5}});
}
// A quad in the xz plane: u along x, v from z1 (0) to z0 (1).
std::string FlatQuadMesh(float x0, float x1, float z0, float z1) {
  return XMeshText({{x0, 0, z1, 0, 0}, {x1, 0, z1, 1, 0}, {x0, 0, z0, 0, 1}, {x1, 0, z0, 1, 1}}, {{0, 1, 2}, {2, 1, 3}});
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

bool ReadsBack(const std::string& path, bool mesh) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return mesh ? zor::LoadXMesh(bytes).has_value() : zor::DecodePicture(bytes).has_value();
}

// The animated font's glyph lists: each letter in three colours, one PNG frame
// each, listed as a module list holds them (the frame delays, then one id
// record per frame with its bytes).
bool WriteGlyphList(const std::string& dir, char16_t letter) {
  const uint32_t colours[3] = {0xFFFFD040, 0xFFFF8030, 0xFFFF4070};
  zor::TQ_IOF_W list;
  list.WriteDWord(3);
  for (int i = 0; i < 3; ++i) list.WriteFloat(0.25f);
  list.WriteDWord(3);
  for (int i = 0; i < 3; ++i) {
    const Image img = zor::demo::TextPicture(std::u16string(1, letter), 8, colours[i], 0, 4);
    const std::string path = dir + "/glyph_frame.png";
    if (!zor::gfx::WritePng(path, img.w, img.h, img.argb) || !ReadsBack(path, false)) return false;
    std::ifstream in(path, std::ios::binary);
    zor::EmbeddedFile frame;
    frame.bytes.assign(std::istreambuf_iterator<char>(in), {});
    frame.size = uint32_t(frame.bytes.size());
    frame.path = u"glyph.png";
    list.WriteIdNamedData(frame);
  }
  return WriteText(dir + "/glyph_" + char(letter) + ".lst", list.Bytes());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  const std::vector<std::pair<std::string, std::function<Image()>>> pictures = {
      {"default", DefaultTexture},
      {"landscape", Landscape},
      {"body", Body},
      {"flame_pattern", FlamePattern},
      {"fire_noise", [] { return Noise(256, 8, 4, 8); }},
      {"code_glyphs", GlyphStrip},
      {"glass_shade", GlassShade},
      {"glass_gloss", GlassGloss},
      {"glass_stand", GlassStand},
      {"heat_bump", [] { return Noise(256, 16, 3, 62); }},
      {"water_bump", Ripples},
      {"fire_pattern", FirePattern},
      {"bolt_blue", [] { return Bolt(95, 0.4f, 0.6f, 1.0f); }},
      {"bolt_violet", [] { return Bolt(98, 0.7f, 0.4f, 1.0f); }},
      {"clock_face", ClockFace},
      {"clock_hands", ClockHands},
      {"trail", Trail},
      {"sound_icon", SoundIcon},
  };
  for (const auto& [name, draw] : pictures) {
    const Image img = draw();
    const std::string path = dir + "/" + name + ".png";
    if (!zor::gfx::WritePng(path, img.w, img.h, img.argb) || !ReadsBack(path, false)) {
      std::cerr << "gen_assets: cannot make " << path << "\n";
      return 1;
    }
  }
  const std::vector<std::pair<std::string, std::string>> meshes = {
      {"butterfly_body", BodyMesh()}, {"butterfly_wing", FlatQuadMesh(0, 80, -45, 45)}, {"clock", FlatQuadMesh(-50, 50, -50, 50)}};
  for (const auto& [name, text] : meshes) {
    const std::string path = dir + "/" + name + ".x";
    if (!WriteText(path, text) || !ReadsBack(path, true)) {
      std::cerr << "gen_assets: cannot make " << path << "\n";
      return 1;
    }
  }
  for (char16_t letter : u"GLOW") {
    if (letter != 0 && !WriteGlyphList(dir, letter)) {
      std::cerr << "gen_assets: cannot make the glyph list of " << char(letter) << "\n";
      return 1;
    }
  }
  return 0;
}
