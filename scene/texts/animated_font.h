#pragma once
// A line of picture glyphs, each its own (possibly framed) picture placed
// with its top-left corner at an emission point, playing its frames at the
// object's speed, the whole line scaled about the object's position.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "core/composite/media_speed_param.h"
#include "core/composite/media_quad.h"
#include "core/params/scaled_number.h"
#include "core/zor_string.h"
#include "player/document/file_link.h"
#include "scene/generators/static_generator.h"

namespace zor {

// The editor's entry for one character: the glyph's name and two numbers.
struct FontGlyphEntry {
  zor_string name;
  int32_t first = 0;
  int32_t second = 0;
  friend bool operator==(const FontGlyphEntry&, const FontGlyphEntry&) = default;
};
using FontGlyphMap = std::map<uint16_t, FontGlyphEntry>;

// u32 count, then per entry u16 character, name, i32, i32. A character
// stored twice keeps its first entry.
void ReadGlyphMap(TQ_IOF_Archive& archive, FontGlyphMap& map);
void WriteGlyphMap(TQ_IOF_Archive& archive, const FontGlyphMap& map);

class TQ_AnimatedFont final : public TQ_StaticGenerator {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_AnimatedFont";
  static constexpr uint32_t kVersion = 1;

  TQ_AnimatedFont();

  // No version is told apart.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // The glyph pictures (module resources listing their frames), one quad per
  // glyph that has an emission point, and the scaling about the position.
  // Building again replaces the glyph pictures.
  void BuildGeometry(TQ_ParticlesObj& object) override;
  // The frame clock and every glyph's frames.
  void Update(float t, TQ_ParticlesObj& object) override;
  // One draw per placed glyph with its current frame on stage 0.
  void Render(TQ_2D_Light& renderer, TQ_ParticlesObj& object) override;
  // Render binds each glyph's current frame (Update steps them) and draws
  // its quad; an effect's passes are left to their real frames.
  bool CanRehearse() const override { return !effect; }
  std::string_view EffectFamily() const override { return "GeneratorSprite"; }
  std::unique_ptr<TQ_ParticleGenerator> Clone() const override;

  // Glyphs drawn: those with both a point and a picture.
  size_t PlacedGlyphs() const { return std::min(emissionPoints.size(), glyphSets.size()); }

  // ---- stored ----
  MediaParamT<zor_string> text;
  MediaSpeedParam frameSpeed;
  UINTSclaleTo<float> scale{0, 0.01f};
  MediaParamT<uint32_t> layoutValue1{0};
  MediaParamT<uint32_t> layoutValue2{0};
  MediaParamT<uint32_t> layoutValue3{0};
  MediaParamT<int32_t> layoutFlag{0};
  FontGlyphMap glyphTable;
  ImageLinkVector glyphLinks;

  // ---- made for playing ----
  std::vector<TextureList> glyphSets;
  MediaQuad layoutRect;  // the glyphs' extent before the scaling
  MediaQuad screenRect;  // after it

 private:
  TQ_AnimatedFont(const TQ_AnimatedFont& source);
};

}  // namespace zor
