/*
 * Loads, lays out and draws a line of picture glyphs. BuildGeometry fetches one texture set per
 * glyph link and writes one quad per placed glyph into row 0. Update then picks the frames by one
 * shared clock, and Render draws the quads one by one. Glyph link, texture set, emission point and
 * quad are matched by index alone, so their orders must stay in step.
 */
#include "scene/texts/animated_font.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "platform/device/device.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "scene/generators/generator_quad.h"
#include "scene/generators/particles_obj.h"

namespace zor {
namespace {

// u16 character, an empty name's 4-byte header, two i32.
constexpr uint32_t kMinGlyphEntryBytes = 14;


}  // namespace

void ReadGlyphMap(TQ_IOF_Archive& archive, FontGlyphMap& map) {
  const uint32_t count = archive.ReadCount(kMinGlyphEntryBytes);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t character = 0;
    FontGlyphEntry entry;
    archive.Read(character);
    archive.Read(entry.name);
    archive.Read(entry.first);
    archive.Read(entry.second);
    map.emplace(character, std::move(entry));  // a repeated character keeps the first
  }
}

void WriteGlyphMap(TQ_IOF_Archive& archive, const FontGlyphMap& map) {
  archive.Write(uint32_t(map.size()));
  // The map is ordered, so entries are written by ascending character whatever order they were
  // read in.
  for (const auto& [character, entry] : map) {
    archive.Write(character);
    archive.Write(entry.name);
    archive.Write(entry.first);
    archive.Write(entry.second);
  }
}

TQ_AnimatedFont::TQ_AnimatedFont() { InitScaled(frameSpeed, 1, 0.01f); }

TQ_AnimatedFont::TQ_AnimatedFont(const TQ_AnimatedFont& source)
    : TQ_StaticGenerator(source),
      text(source.text),
      frameSpeed(source.frameSpeed),
      scale(source.scale),
      layoutValue1(source.layoutValue1),
      layoutValue2(source.layoutValue2),
      layoutValue3(source.layoutValue3),
      layoutFlag(source.layoutFlag),
      glyphTable(source.glyphTable),
      glyphLinks(CopyImageLinks(source.glyphLinks)),
      glyphSets(source.glyphSets) {
  layoutRect.CopyFrom(source.layoutRect);
  screenRect.CopyFrom(source.screenRect);
}

std::unique_ptr<TQ_ParticleGenerator> TQ_AnimatedFont::Clone() const {
  return std::unique_ptr<TQ_ParticleGenerator>(new TQ_AnimatedFont(*this));
}

void TQ_AnimatedFont::Load(TQ_IOF_Archive& archive, uint32_t) {
  text.LoadRaw(archive);
  frameSpeed.LoadNotifying(archive);
  scale.LoadNotifying(archive);
  layoutValue1.LoadRaw(archive);
  layoutValue2.LoadRaw(archive);
  layoutValue3.LoadRaw(archive);
  layoutFlag.LoadRaw(archive);
  // ReadGlyphMap only adds and never replaces, so entries left from before would win over the
  // stored ones.
  glyphTable.clear();
  ReadGlyphMap(archive, glyphTable);
  ReadImageLinks(archive, glyphLinks);
  TQ_StaticGenerator::Load(archive, archive.ReadLevelHeader());
}

bool TQ_AnimatedFont::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  text.Save(archive);
  frameSpeed.Save(archive);
  scale.Save(archive);
  layoutValue1.Save(archive);
  layoutValue2.Save(archive);
  layoutValue3.Save(archive);
  layoutFlag.Save(archive);
  WriteGlyphMap(archive, glyphTable);
  WriteImageLinkVector(archive, glyphLinks);
  return TQ_StaticGenerator::Save(archive);
}

void TQ_AnimatedFont::BuildGeometry(TQ_ParticlesObj& object) {
  TQ_StaticGenerator::BuildGeometry(object);
  object.SetRowCount(1);
  // Without a document the sets stay empty: no quad is written and Render draws nothing.
  glyphSets.clear();
  if (TQ_DocResManager* document = CurrentDocument())
    for (const auto& link : glyphLinks) glyphSets.push_back(document->GetModuleImageTextures(link->Key()));
  object.EnsureRowCapacity(0, uint32_t(glyphSets.size()));

  Vec3 low{0, 0, 0}, high{0, 0, 0};
  // If the row is not ready no quad is written, and the extent stays at zero size.
  if (!glyphSets.empty() && object.IsRowReady(0)) {
    for (size_t i = 0; i < PlacedGlyphs(); ++i) {
      const Vec3 p = emissionPoints[i].position;
      const float w = float(glyphSets[i].width), h = float(glyphSets[i].height);
      object.WriteQuad(0, uint32_t(i), QuadOf({p.x, p.y + h, p.z}, p, {p.x + w, p.y + h, p.z}, {p.x + w, p.y, p.z}));
      // The first point replaces the zero start values; otherwise the extent would also take in
      // the origin.
      if (i == 0) low = high = p;
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x + w), std::max(high.y, p.y + h), std::max(high.z, p.z)};
    }
    object.UnlockRow(0);
  }

  const Vec3& at = position.value;
  const float s = scale.result;
  // Applied left to right: the position goes to the origin, the scaling acts there, and the line
  // moves back. With the position at x 100 and a scale of 2, a point at x 110 ends at 120.
  const Matrix m = MatrixTranslation(-at.x, -at.y, -at.z) * MatrixScaling(s, s, s) * MatrixTranslation(at.x, at.y, at.z);
  if (object.RowCount() > 0) {
    object.RowBuffer(0).node.local = m;
    object.RowBuffer(0).node.world = m;
  }
  // Two glyphs of 20 x 30 at (100, 50) and (120, 50) give low (100, 50) and high (140, 80), so a
  // rectangle of 40 x 30 centred on (120, 65). Its corners then take the same matrix as the row,
  // which keeps screenRect on the drawn glyphs.
  layoutRect.SetCentredRect(high.x - low.x, high.y - low.y, (low.x + high.x) / 2, (low.y + high.y) / 2, low.z);
  for (size_t c = 0; c < 4; ++c) screenRect.corners[c].value = Vec3TransformCoord(layoutRect.corners[c].value, m);
}

void TQ_AnimatedFont::Update(float t, TQ_ParticlesObj&) {
  frameSpeed.Advance(t);
  // Sets without an emission point are stepped too, though Render leaves them out.
  for (TextureList& set : glyphSets) FrameStepper::Advance(set, frameSpeed.totalTime);
}

void TQ_AnimatedFont::Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) {
  gfx::Device* device = renderer.Device();
  if (!device) return;
  // Points without a picture and pictures without a point have no quad.
  for (size_t i = 0; i < PlacedGlyphs(); ++i) {
    device->SetTexture(0, glyphSets[i].Current());
    // Each glyph has its own texture, so the row cannot go out in one draw: quad i is drawn alone.
    object.DrawRow(renderer, 0, effect.get(), uint32_t(i), 1);
  }
}

}  // namespace zor
