#pragma once
// Stored forms of the picture text, the 3D text and the animated font,
// written value by value as a project holds them, and a small glyph mesh.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/scene/generators/generator_fixtures.h"

namespace zor::test {

// A picture link set as version 5 stores it: name, links, grid 1 x 1, main
// key from the first link, not premultiplied, pivot 0, speed mode -1.
inline ByteFixture& LinkSet(ByteFixture& f, std::initializer_list<std::pair<std::u16string_view, uint32_t>> links) {
  f.Wide(u"set").U32(uint32_t(links.size()));
  for (const auto& [path, id] : links) f.Wide(path).U32(id).U32(0);
  f.U32(5).U32(1).U32(1);
  if (links.size() > 0)
    f.Wide(links.begin()->first).U32(links.begin()->second).U32(0);
  else
    f.Wide(u"").U32(0).U32(0);
  return f.U8(0).F32(0).F32(0).F32(0).I32(-1);
}

// The text style block: its version, text "Hi", font "Arial" size `size`,
// weight 700, not italic, colour 0x3050F0 at 20 %, alignments 1 and 2, and
// from version 2 on the extra value 4.
inline ByteFixture& StyleBlock(ByteFixture& f, uint32_t version = 2, uint32_t size = 24) {
  f.I32(int32_t(version)).Wide(u"Hi").I32(1).Wide(u"Arial").U32(size).I32(700).I32(0).U32(0x3050F0).U32(20);
  f.I32(1).I32(2);
  if (version >= 2) f.I32(4);
  return f;
}

// The "ZOR_Text" level and the scene-object levels.
inline ByteFixture& TextLevel(ByteFixture& f, uint32_t styleVersion = 2, uint32_t size = 24) {
  f.Level(u"ZOR_Text", 1);
  StyleBlock(f, styleVersion, size);
  return Tail(f, u"text");
}

// A random timeline of 1.5 to 2.5 s hidden, 3 to 4 s shown, fading 0.25 s in
// and 0.75 s out.
inline ByteFixture& RandomTimeline(ByteFixture& f) {
  return f.Level(u"ZOR_RandomTimeLine", 1).U32(150).U32(250).U32(300).U32(400).U32(25).U32(75).Level(u"ZOR_Timing", 1);
}

// A picture text over (10, 20)-(110, 60): effect module 901, style groups,
// a shadow 3 px at 90 degrees, text, look and background pictures, a fill
// picture at 50 % and speed 150 %, appear mode 2 and disappear mode 7; then
// `timeline` (the member-19 object).
template <class Timeline>
ByteFixture& PictureTextBody(ByteFixture& f, Timeline&& timeline) {
  f.Level(u"ZOR_2DTex", 1).Wide(u"common_res.dll").U32(901).U32(0);
  for (float v : {10.f, 20.f, 0.f, 10.f, 60.f, 0.f, 110.f, 20.f, 0.f, 110.f, 60.f, 0.f}) f.F32(v);
  f.I32(1).U32(0x0000FF).U32(40).U32(5);
  f.I32(0).U32(0x00FF00).U32(0).U32(6);
  f.I32(1).U32(0x202020).U32(50).U32(3);
  f.U32(7).U32(90);
  LinkSet(f, {{u"text.png", 1}, {u"look.png", 2}, {u"back.png", 3}});
  f.I32(1);
  LinkSet(f, {{u"fill.png", 4}});
  f.U32(50).U32(150).U32(0x112233).U32(10).U32(0x445566).U32(20).U32(8).U32(9).I32(2).I32(7);
  timeline(f);
  return f;
}

// A glyph mesh of `letters` letters, one triangle each with attribute i + 1,
// in XYZ | NORMAL vertices (24 bytes): the record's five counts, then its
// bytes.
struct GlyphMeshRecord {
  uint32_t letters = 0, faces = 0, vertices = 0, options = 0, format = 0x012, stride = 24;
  std::vector<float> vertexFloats;
  std::vector<uint16_t> indices;
  std::vector<uint32_t> attributes;

  explicit GlyphMeshRecord(uint32_t n) : letters(n) {
    for (uint32_t i = 0; i < letters; ++i) {
      const float x = float(i) * 10;
      for (const auto& p : {std::pair{x, 0.f}, std::pair{x + 8, 0.f}, std::pair{x, 10.f}}) {
        vertexFloats.insert(vertexFloats.end(), {p.first, p.second, 0.f, 0.f, 0.f, -1.f});
        indices.push_back(uint16_t(vertices++));
      }
      attributes.push_back(i + 1);
      ++faces;
    }
  }
  ByteFixture& Write(ByteFixture& f) const {
    f.U32(faces).U32(vertices).U32(options).U32(format).U32(stride);
    for (float v : vertexFloats) f.F32(v);
    for (uint16_t i : indices) f.U16(i);
    for (uint32_t a : attributes) f.U32(a);
    return f;
  }
};

// A 3D text of version `version` with `mesh` and one letter box per mesh
// letter (10 units apart, 8 wide, 10 high), text bounds (0, 0)-(W, 10).
inline ByteFixture& Text3DBody(ByteFixture& f, uint32_t version, const GlyphMeshRecord& mesh) {
  f.Level(u"ZOR_3DTex", version).F32(320).F32(240).F32(0).U32(25).I32(1).U32(64).U32(30).U32(45);
  f.I32(1).I32(1).U32(12).U32(90).I32(1).I32(1).U32(40).U32(150).U32(250).U32(5);
  mesh.Write(f);
  const float width = float(mesh.letters) * 10;
  for (float v : {0.f, 0.f, 0.f, 0.f, 10.f, 0.f, width, 0.f, 0.f, width, 10.f, 0.f}) f.F32(v);
  f.U32(mesh.letters);
  for (uint32_t i = 0; i < mesh.letters; ++i) {
    const float x = float(i) * 10;
    for (float v : {x, 0.f, 0.f, x, 10.f, 0.f, x + 8, 0.f, 0.f, x + 8, 10.f, 0.f}) f.F32(v);
  }
  if (version >= 2) f.U32(120).I32(1);
  return f;
}

// An animated font: text "AB", speed 200 %, scale 150 %, layout values 1 to
// 3 and flag 1, the glyph table `table` (already counted), glyph links 301
// and 302; then the static generator level at (100, 50) with `points`.
inline ByteFixture& AnimatedFontBody(ByteFixture& f, const ByteFixture& table) {
  f.Level(u"TQ_AnimatedFont", 1).Wide(u"AB").U32(200).U32(150).U32(1).U32(2).U32(3).I32(1);
  f.Bytes(table.Str());
  f.U32(2).Wide(u"common_res.dll").U32(301).U32(0).Wide(u"common_res.dll").U32(302).U32(0);
  return f.Level(u"TQ_StaticGenerator", 1).F32(100).F32(50).F32(0);
}

}  // namespace zor::test
