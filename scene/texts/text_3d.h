#pragma once
// A text as an extruded mesh the editor stored, one subset per letter, lit
// by one directional light, turning as a whole and moving letter by letter,
// optionally bent onto an arc.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/composite/media_quad.h"
#include "core/composite/media_speed_param.h"
#include "core/math/types.h"
#include "core/params/scaled_number.h"
#include "scene/texts/text_mesh.h"
#include "scene/texts/text_object.h"

namespace zor {

// Corners of a letter's box in font units: top left, bottom left, top right,
// bottom right.
using LetterBounds = std::array<Vec3, 4>;

class ZOR_3DTex final : public ZOR_Text {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_3DTex";
  // Version 2 adds the arc.
  static constexpr uint32_t kVersion = 2;
  // Bytes of one stored letter box: four corners of three floats.
  static constexpr uint32_t kLetterBoundsBytes = 48;

  enum TextMotion : int32_t { kStill = 0, kTurn = 1, kTurnBack = 2, kSwing = 3, kPulse = 4 };
  enum LetterMotion : int32_t {
    kRest = 0, kHop = 1, kSpin = 2, kWave = 3, kWobble = 4, kGrow = 5, kShrink = 6,
  };

  ZOR_3DTex();

  // A mesh record longer than the stream refuses the project; a record the
  // device could not draw is read past and leaves no mesh.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // Without a mesh the record holds no faces, no vertices and no format.
  bool Save(TQ_IOF_Archive& archive) const override;

  void CreateDeviceObjects(TQ_DocResManager*) override {}
  void Restart() override;
  void Render(TQ_2D_Light& renderer) override;
  void Update(float t) override;
  // The mesh's device copy, which the first Render would make.
  void PrepareAhead() override;
  // Render sets device states and draws the mesh; the motion is Update's.
  bool CanRehearse() const override { return true; }
  std::unique_ptr<ZOR_Text> Clone() const override;

  // The whole-text motion at time t, about the text centre.
  Matrix TextTransform(float t);
  // The matrix of letter i for phase k (1: at rest).
  void AnimateGlyph(float k, size_t i);
  // Bends letter i's place onto the arc (none for arc angle 0 or a text of
  // no width).
  void LayoutGlyphOnArc(size_t i);
  // The arc's radius in font units, signed by its side; 0 without an arc.
  float ArcRadius() const;

  // ---- stored ----
  MediaParamT<Vec3> position;  // picture pixels of the text centre
  UINTSclaleTo<float> depth{0, 0.004f, 0.001f};
  MediaParamT<uint32_t> ambient{0};
  MediaParamT<uint32_t> lightAzimuth{90};
  MediaParamT<uint32_t> lightElevation{90};
  MediaParamT<int32_t> turnAxis{0};  // 0 x, 1 y, 2 z
  MediaParamT<int32_t> textMotion{kStill};
  UINTSclaleTo<float> textAmplitude{0, 1.0f};
  MediaSpeedParam textSpeed;
  MediaParamT<int32_t> letterMotion{kRest};
  MediaParamT<int32_t> letterPause{0};
  MediaParamT<uint32_t> letterAmplitude{0};
  MediaSpeedParam letterSpeed;
  UINTSclaleTo<float> letterDelay{0, 0.001f};
  UINTSclaleTo<float> letterPeriod{0, 0.2f};
  std::shared_ptr<TextMesh> mesh;
  MediaQuad textBounds;
  std::vector<LetterBounds> letterBounds;
  UINTSclaleTo<float> arcAngle{0, 1.0f};
  MediaParamT<int32_t> arcSide{0};

  // ---- playing ----
  Matrix textWorld;
  Matrix finalText;
  std::vector<Matrix> letterMatrices;

 private:
  ZOR_3DTex(const ZOR_3DTex& source);
};

// The light's direction for its elevation and azimuth in degrees:
// (cos e, sin e cos z, the length that makes it a unit vector).
Vec3 TextLightDirection(uint32_t elevation, uint32_t azimuth);

}  // namespace zor
