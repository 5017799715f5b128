/*
 * Reads and writes the stored form of a text's font, style, coloured layers and glyph shapes.
 * Values pass through the archive in a fixed order with no field names, so each Load has to take
 * them in the order its Save wrote them. The blocks nest: a style loads, saves and copies its font
 * block, which hands its colour to the shared colour helpers. A version read from the archive at
 * most decides which fields follow; it is not kept in the object.
 */
#include "core/text/text_blocks.h"

#include "core/groups/group_io.h"
#include "core/io/archive.h"

namespace zor {
namespace {

// Smallest stored point: version, key and four floats.
constexpr uint32_t kMinPointBytes = 24;
// Smallest stored record: version, offset, count and width.
constexpr uint32_t kMinRecordBytes = 24;

void LoadColour(TQ_IOF_Archive& archive, TransparentColorParam& colour) {
  colour.colour.LoadRaw(archive);
  colour.transparency.LoadNotifying(archive);
}

void SaveColour(TQ_IOF_Archive& archive, const TransparentColorParam& colour) {
  colour.colour.Save(archive);
  colour.transparency.Save(archive);
}

void CopyColour(TransparentColorParam& to, const TransparentColorParam& from) {
  to.colour.AssignValue(from.colour.value);
  to.transparency.scale = from.transparency.scale;
  to.transparency.offset = from.transparency.offset;
  to.transparency.AssignValue(from.transparency.value);
  // Runs last, so that it works from the copied scale, offset and value together.
  to.transparency.Recompute();
}

}  // namespace

void FontData::Load(TQ_IOF_Archive& archive) {
  archive.Read(height);
  archive.Read(weight);
  archive.Read(italic);
  archive.Read(face);
}

void FontData::Save(TQ_IOF_Archive& archive) const {
  archive.Write(height);
  archive.Write(weight);
  archive.Write(italic);
  archive.Write(face);
}

void TextFontBlock::CopyFrom(const TextFontBlock& other) {
  version = other.version;
  face.AssignValue(other.face.value);
  size.AssignValue(other.size.value);
  weight.AssignValue(other.weight.value);
  italic.AssignValue(other.italic.value);
  CopyColour(colour, other.colour);
}

void TextFontBlock::Load(TQ_IOF_Archive& archive) {
  SkipMarker(archive);  // the version
  face.LoadRaw(archive);
  size.LoadRaw(archive);
  weight.LoadRaw(archive);
  italic.LoadRaw(archive);
  LoadColour(archive, colour);
}

void TextFontBlock::Save(TQ_IOF_Archive& archive) const {
  // Load reads past this number without testing it, so it cannot tell two layouts apart as the
  // style block's does.
  archive.Write(version);
  face.Save(archive);
  size.Save(archive);
  weight.Save(archive);
  italic.Save(archive);
  SaveColour(archive, colour);
}

void TextStyleBlock::CopyFrom(const TextStyleBlock& other) {
  version = other.version;
  text.AssignValue(other.text.value);
  font.CopyFrom(other.font);
  verticalAlign.AssignValue(other.verticalAlign.value);
  horizontalAlign.AssignValue(other.horizontalAlign.value);
  extraValue.AssignValue(other.extraValue.value);
}

void TextStyleBlock::Load(TQ_IOF_Archive& archive) {
  const int32_t stored = ReadGroupVersion(archive);
  text.LoadRaw(archive);
  font.Load(archive);
  verticalAlign.LoadRaw(archive);
  horizontalAlign.LoadRaw(archive);
  // Version 1 data ends before this field, and reading it there would eat into whatever follows.
  // extraValue then keeps what it held, 0 in a new block.
  if (stored > 1) extraValue.LoadRaw(archive);
}

void TextStyleBlock::Save(TQ_IOF_Archive& archive) const {
  archive.Write(version);
  text.Save(archive);
  font.Save(archive);
  verticalAlign.Save(archive);
  horizontalAlign.Save(archive);
  extraValue.Save(archive);
}

// No version is stored for this group, so Load has nothing by which to choose between layouts.
void TextParamGroup::Load(TQ_IOF_Archive& archive) {
  enabled.LoadRaw(archive);
  LoadColour(archive, colour);
  distance.LoadRaw(archive);
}

void TextParamGroup::Save(TQ_IOF_Archive& archive) const {
  enabled.Save(archive);
  SaveColour(archive, colour);
  distance.Save(archive);
}

void GlyphPointRecord::Load(TQ_IOF_Archive& archive) {
  const int32_t stored = ReadGroupVersion(archive);
  archive.Read(offsetX);
  archive.Read(offsetY);
  archive.Read(offsetZ);
  const uint32_t count = archive.ReadCount(kMinPointBytes);
  points.clear();
  points.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    GlyphPoint p;
    int32_t pointVersion = 0;
    archive.Read(pointVersion);
    archive.Read(p.key);
    archive.Read(p.x);
    archive.Read(p.y);
    archive.Read(p.scaleX);
    archive.Read(p.scaleY);
    // A version 1 point ends with its scales. Here p keeps visible false and its own version 2, so
    // the next Save writes the flag as well.
    if (pointVersion > 1) archive.Read(p.visible);
    points.push_back(p);
  }
  archive.Read(width);
  // Version 1 data leaves extra as it was. The stored version is not taken over either, so a new
  // record read from such data is saved as version 2.
  if (stored > 1) archive.Read(extra);
}

void GlyphPointRecord::Save(TQ_IOF_Archive& archive) const {
  archive.Write(version);
  archive.Write(offsetX);
  archive.Write(offsetY);
  archive.Write(offsetZ);
  archive.Write(static_cast<uint32_t>(points.size()));
  for (const GlyphPoint& p : points) {
    archive.Write(p.version);
    archive.Write(p.key);
    archive.Write(p.x);
    archive.Write(p.y);
    archive.Write(p.scaleX);
    archive.Write(p.scaleY);
    // Points carry their own version apart from the record's, and the flag must be left out under
    // the same test that Load makes.
    if (p.version > 1) archive.Write(p.visible);
  }
  archive.Write(width);
  if (version > 1) archive.Write(extra);
}

void ReadGlyphRecords(TQ_IOF_Archive& archive, std::vector<GlyphPointRecord>& records) {
  const uint32_t count = archive.ReadCount(kMinRecordBytes);
  // Cleared before the resize so that every record starts from its defaults. Otherwise a surviving
  // record loaded from version 1 data would keep its former extra.
  records.clear();
  records.resize(count);
  for (GlyphPointRecord& r : records) r.Load(archive);
}

void WriteGlyphRecords(TQ_IOF_Archive& archive, const std::vector<GlyphPointRecord>& records) {
  archive.Write(static_cast<uint32_t>(records.size()));
  for (const GlyphPointRecord& r : records) r.Save(archive);
}

}  // namespace zor
