#pragma once
// A text over a slide: one quad at its placement showing the text picture the
// editor drew (sprite entry 0) over a second picture (entry 1, the frame the
// editor draws around the text), with an optional drop shadow. The text,
// font and style fields serve the editor only: nothing is typeset here.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/colour/colour_params.h"
#include "core/composite/media_direction.h"
#include "core/text/text_blocks.h"
#include "core/zor_string.h"
#include "particles/presets/kinds/static_object.h"
#include "player/render/render_effect.h"

namespace zor {

class TQ_StaticText : public ZOR_StaticObject {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StaticText";
  static constexpr uint32_t kVersion = 1;
  // The text effect every text draws with, whatever link it stored.
  static constexpr uint32_t kEffectId = 198;
  static constexpr std::string_view kFamily = "StaticText";

  TQ_StaticText();

  // The 26 members, then the "ZOR_StaticObject" level. Every version reads alike.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;

  // The text effect in place of the stored one, then one quad at the placement.
  void Attach(ZOR_ParticleSystemMech& mech) override;
  // Entry 1 under the text, then the text with its shadow.
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;
  // A text draws straight onto the slide: whatever glow its settings store,
  // it asks for no pass of its own (it would never fill one).
  int32_t UsesScreenGlow() const override { return 0; }
  // The sprite textures again.
  void RefreshTexture() { settings.ResolveTextures(); }

  // The shadow's texture-coordinate shift added to `shift`: the distance in
  // pixels along the direction, over the text picture's surface size. Null
  // when the surface has no size (the shadow is then not drawn).
  std::optional<Vec2> ShadowShift(Vec2 shift) const;

  // ---- the text block: stored for the editor ----
  MediaParamT<zor_string> text;
  MediaParamT<zor_string> fontFace;
  MediaParamT<uint32_t> fontSize{0};
  MediaParamT<int32_t> fontValue1{0};
  MediaParamT<int32_t> fontValue2{0};
  SmartCOLORREF textColour{0};
  MediaParamT<int32_t> styleValue1{0};
  MediaParamT<int32_t> styleValue2{0};
  MediaParamT<int32_t> styleValue3{0};
  SmartCOLORREF styleColour{0};
  MediaParamT<uint32_t> styleAmount1{0};
  MediaParamT<uint32_t> styleAmount2{0};
  MediaParamT<int32_t> outlineOn{0};
  SmartCOLORREF outlineColour{0};
  MediaParamT<uint32_t> outlineWidth{0};
  // ---- the drop shadow: switch, colour with transparency, distance in pixels ----
  TextParamGroup shadow;
  MediaDirection shadowDirection;
  // ---- stored for the editor ----
  TransparentColorParam secondColour;
  TransparentColorParam thirdColour;
  MediaParamT<uint32_t> extraAmount1{0};
  MediaParamT<uint32_t> extraAmount2{0};

 protected:
  TQ_StaticText(const TQ_StaticText& source);

  // The text level's fields without its header, and back.
  void LoadBody(TQ_IOF_Archive& archive);
  bool SaveBody(TQ_IOF_Archive& archive) const;
  // The text picture (entry 0) drawn at `shift`, its shadow first when on.
  void DrawText(TQ_2D_Light& renderer, Vec2 shift);
  // Sets "Texture" to the current frame of sprite entry i; false without it.
  bool UseEntry(RenderEffect& effect, size_t i) const;
};

}  // namespace zor
