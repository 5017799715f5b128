#pragma once
// A text shown as one effect sprite: the editor draws the text into a
// picture filed in the document under the object's own GUID, and the sprite
// shows that picture at the object's position and size. The text and font
// serve the editor only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/guid.h"
#include "core/text/text_blocks.h"
#include "core/zor_string.h"
#include "player/device/frame_texture_set.h"
#include "player/document/guid_key.h"
#include "scene/sprites/stat_fx.h"

namespace zor {

class TQ_StaticTextConstructor : public TQ_StatBaseFXCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_StaticTextConstructor";
  static constexpr uint32_t kVersion = 3;
  static constexpr std::string_view kFamily = "TextConstructor";

  TQ_StaticTextConstructor();

  // Versions: 1 carries four durations (a timeline once read), 2 no picture
  // GUID, 3 the GUID, name and flag; newer ones read as 3.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  std::unique_ptr<TQ_ParticleSystemCtrl> Clone() const override;

  std::string_view EffectFamily() const override { return kFamily; }
  // The effect, then the document's picture under the GUID (none when it holds none).
  void LoadEffect() override;
  // Position, size from the width and height parameters, colour faded.
  void UpdateSprite(SpriteRecord& sprite) override;
  // Draws the sprite itself: the picture times the vertex colour.
  bool SetEffectParams(TQ_2D_Light& renderer, ParticleGeomArray& geometry) override;
  // The draw sets device states and the effect's technique and parameters
  // from values Update worked out, for this and every derived text.
  bool CanRehearse() const override { return true; }

  // Width and height parameters (the text values of the effect sprite).
  uint32_t WidthParam() const { return textValue2.value; }
  uint32_t HeightParam() const { return textValue1.value; }
  GuidKey PictureKey() const { return {pictureGuid, pictureName, pictureFlag}; }

  MediaParamT<int32_t> textValueA{0};
  MediaParamT<int32_t> textValueB{0};
  MediaParamT<zor_string> text;
  FontMediaParam font{FontData{}};
  Guid pictureGuid;
  zor_string pictureName;
  uint8_t pictureFlag = 1;
  // The text picture; shared by copies.
  TextureRef picture;

 protected:
  TQ_StaticTextConstructor(const TQ_StaticTextConstructor& source) = default;
  // Sprite geometry drawn with `technique` and the picture.
  void DrawSprite(TQ_2D_Light& renderer, ParticleGeomArray& geometry, std::string_view technique);
};

}  // namespace zor
