#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/colour/colour_params.h"
#include "fx/base/fx_constructor.h"
#include "fx/base/fx_kind.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Flames over the effect quad: a pattern picture distorted by three scrolling
// looks into a noise picture, tinted from the second colour to the first, with
// brightness and density that follow the visibility. The flame picture
// renderer holds one too and draws it as its band.
class TQ_FireFX : public FxKind<TQ_FireFX, TQ_FX_Constructor> {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FireFX";
  static constexpr uint32_t kVersion = 3;
  static constexpr uint32_t kEffectId = 92;
  static constexpr int32_t kPatternPictureId = 93;
  static constexpr int32_t kNoisePictureId = 8;
  static constexpr int32_t kGridCells = 8;
  static constexpr std::string_view kEffectFamily = "TQ_FireFX";

  TQ_FireFX();

  // The fire level (pictures staged in the document first), then the base.
  bool Save(TQ_IOF_Archive& archive) const override;
  // Entered after the level header. Version 1 has no fields of its own;
  // version 2 also holds the base's quad (first) and quad option (after the
  // noise picture).
  void Read(TQ_IOF_Archive& archive, uint32_t version);
  void Load(TQ_IOF_Archive& archive, uint32_t version) { Read(archive, version); }
  // The base level, then the colours, pictures, density and brightness
  // (each telling its listeners) and the shared textures; the fire option
  // and texture length stay this fire's.
  void AssignFrom(const TQ_FireFX& other);
  // The current pattern and noise textures, the base set-up, and an 8 x 8
  // grid over the effect quad.
  void CreateDeviceObjects(const TextureRef& mask) override;
  std::vector<std::string_view> MissingPictures() const override;
  // The grid from the quad's corners, the pattern coordinates running to
  // 1 / texture length across.
  void UpdateMaskQuad() override;
  // "WorldViewProj" (of `pattern`, the grid or another quad), "ViewProj",
  // "Noise", "Pattern" and the three scrolls "c11", "c12", "c13" for the
  // next draw.
  void SetPatternParams(TQ_2D_Light& renderer, const QuadMesh& pattern);
  // With clip planes off: the pattern parameters, the tints, "Brightness"
  // and "Density" by visibility, then "Main" on the grid in every mode (over
  // the composed picture in a pass).
  void Render(TQ_2D_Light& renderer) override;
  bool CanRehearse() const override { return true; }

  SmartCOLORREF firstColour{0x0000FFFF};
  SmartCOLORREF secondColour{0x000000FF};
  // Stored and copied; nothing draws by it.
  MediaParamT<int32_t> fireOption{0};
  TQ_ImageFileLink patternPicture;
  TQ_ImageFileLink noisePicture;
  UINTSclaleTo<float> density{100, 0.01f, -1.0f};
  UINTSclaleTo<float> brightness{15, 0.02f};
  UINTSclaleTo<float> textureLength{100, 0.01f};
  TextureRef patternTexture;
  TextureRef noiseTexture;

 protected:
  friend class FxKind<TQ_FireFX, TQ_FX_Constructor>;
  TQ_FireFX(const TQ_FireFX& source);
};

// "Main": the flame over the picture, tinted "ColorK1" + "ColorK2" x heat,
// alpha from "Brightness" and "Density" times the mask (at the vertex's view
// position x "bg_scale_factor"). "AsEffect": the same flame in fixed tints,
// for a band drawn over a picture; it reads none of the colour, brightness
// or density parameters. "Copy" puts the composed picture into a fresh pass.
// Both vertex stages place their quad (the grid, or a band in picture pixels)
// by "WorldViewProj", through the slide camera; none reads "ViewProj".
std::shared_ptr<const EffectDescription> FireEffect();

}  // namespace zor
