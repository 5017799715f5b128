#pragma once
#include <cstdint>
#include <vector>

#include "core/colour/colour_params.h"
#include "core/params/undo_ctrl.h"
#include "core/zor_string.h"

namespace zor {

class TQ_IOF_Archive;

// A font: height, weight, italic flag and face name.
struct FontData {
  int32_t height = 32;
  uint32_t weight = 700;
  int32_t italic = 0;
  zor_string face = u"Arial";

  // Stored by owners as i32 height, u32 weight, i32 italic, wide string face.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;
  friend bool operator==(const FontData&, const FontData&) = default;
};

class FontMediaParam : public MediaParamT<FontData> {
 public:
  using MediaParamT<FontData>::MediaParamT;
  FontMediaParam(const FontMediaParam&) = default;
};

// Face, size, weight and italic flag of a text, with its colour.
struct TextFontBlock {
  TextFontBlock() = default;
  void CopyFrom(const TextFontBlock& other);

  // i32 version (ignored), face, u32 size, i32 weight, i32 italic, u32 colour,
  // u32 transparency (notifying); the rest raw.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  int32_t version = 1;
  MediaParamT<zor_string> face;
  MediaParamT<uint32_t> size;
  MediaParamT<int32_t> weight;
  MediaParamT<int32_t> italic;
  TransparentColorParam colour;
};

// A text with its font and alignment.
struct TextStyleBlock {
  TextStyleBlock() = default;
  void CopyFrom(const TextStyleBlock& other);

  // i32 version, text, the font block, i32 vertical and i32 horizontal
  // alignment, and from version 2 on the extra value. Saved as version 2.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  int32_t version = 2;
  MediaParamT<zor_string> text;
  TextFontBlock font;
  MediaParamT<int32_t> verticalAlign;
  MediaParamT<int32_t> horizontalAlign;
  MediaParamT<int32_t> extraValue{0};
};

// A coloured layer of a text, such as its shadow, moved by `distance`.
struct TextParamGroup {
  // i32 enabled, u32 colour, u32 transparency (notifying), u32 distance.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaParamT<int32_t> enabled;
  TransparentColorParam colour;
  MediaParamT<uint32_t> distance;
};

// One point of a glyph shape, turned into a particle by the text systems.
struct GlyphPoint {
  uint32_t key = 0;
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  bool visible = false;
  int32_t version = 2;
  friend bool operator==(const GlyphPoint&, const GlyphPoint&) = default;
};

// One glyph: its offset, points and width.
struct GlyphPointRecord {
  // i32 version, 3 f32 offset, u32 count and the points (each with its own
  // version; the visible flag only from point version 2), f32 width, and from
  // record version 2 on f32 extra.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float offsetZ = 0.0f;
  std::vector<GlyphPoint> points;
  float width = 0.0f;
  float extra = 0.0f;
  int32_t version = 2;
  friend bool operator==(const GlyphPointRecord&, const GlyphPointRecord&) = default;
};

// A u32 count, then the records; reading replaces the array.
void ReadGlyphRecords(TQ_IOF_Archive& archive, std::vector<GlyphPointRecord>& records);
void WriteGlyphRecords(TQ_IOF_Archive& archive, const std::vector<GlyphPointRecord>& records);

}  // namespace zor
