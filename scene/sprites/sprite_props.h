#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/colour/colour_params.h"
#include "core/composite/media_speed_param.h"
#include "core/io/embedded_file.h"
#include "player/document/file_link.h"
#include "scene/sprites/sprite_record.h"
#include "scene/sprites/sprite_values.h"
#include "scene/sprites/view_object.h"

namespace zor {

// What every sprite field shares: how many sprites, how large, coloured and
// pulsing, their pictures (with atlas strips and flips), and the sprite clock.
// The per-sprite operations are the field's own.
class TQ_BaseSpriteProp : public TQ_ViewObjCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_BaseSpriteProp";
  static constexpr uint32_t kVersion = 7;
  // Image modes besides a plain picture.
  static constexpr int32_t kModuleFrames = 1;
  static constexpr int32_t kStoredFrames = 2;
  // Fade modes (the timing's second int): what the timeline's value scales.
  static constexpr int32_t kFadeModeCount = 0;
  static constexpr int32_t kFadeModeAlpha = 1;
  static constexpr int32_t kFadeModeTime = 2;

  // Pictures of version 1, carried in the object until RefreshTextures makes
  // links of them.
  struct LegacyImages {
    EmbeddedFileList frames;
    EmbeddedFile second;
    std::vector<float> delays;
  };

  // This header, then the whole "TQ_ViewObjCtrl" level, then the fields.
  bool Save(TQ_IOF_Archive& archive) const override;
  // The "TQ_ViewObjCtrl" level (header first), then the fields of `version`.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // ---- per sprite ----
  // Whether a text export starts a new group after `frames` frames.
  virtual bool NeedsNewDumpGroup(uint32_t frames) const { return frames > 10; }
  // Places a new sprite.
  virtual void InitSprite(SpriteRecord& sprite) {}
  // Advances one sprite by one frame.
  virtual void UpdateSprite(SpriteRecord& sprite) {}
  // Advances every sprite by one frame, in list order.
  virtual void UpdateSprites(std::span<SpriteRecord> sprites) {
    for (SpriteRecord& sprite : sprites) UpdateSprite(sprite);
  }
  virtual uint32_t NextAtlasFrame(uint32_t frame) { return (frame + 1) % AtlasFrames(); }
  // The sprites drawn.
  virtual uint32_t GetSpriteCount() const { return count.value; }
  // What the vertex alpha is multiplied by: the timeline's value. The same
  // for every sprite of a frame, so it is read once per frame.
  virtual float AlphaFactor() const { return TimelineValue(); }
  // The vertex colour of a sprite colour: its alpha times AlphaFactor.
  uint32_t ModulateColor(uint32_t argb) const { return sprites::ScaleAlpha(argb, AlphaFactor()); }

  // The rule of flows and swaying fields: in fade mode 1 the timeline's
  // value, otherwise 1 (the colour as it is).
  float FadeModeFactor() const { return timing.timeMode.value == kFadeModeAlpha ? TimelineValue() : 1.0f; }
  // The atlas frame count; a stored 0 counts as one frame, the picture whole.
  uint32_t AtlasFrames() const { return atlasFrameCount != 0 ? atlasFrameCount : 1; }
  // The sprites a field makes: the count, at most kMaxLiveSprites.
  uint32_t LiveSpriteCount() const;
  // The current timeline's value (1 without one) and state (visible without one).
  float TimelineValue() const;
  int32_t TimelineState() const;
  // The field's colour as a sprite's ARGB with alpha byte x fade.
  uint32_t SpriteColour(float fade) const {
    return sprites::SpriteColour(transparency.Alpha(), fade, colour.value);
  }
  // A sprite's half width and height from the size, its size factor and its
  // aspect: the larger side is size x factor.
  void SizeSprite(SpriteRecord& sprite) const;
  // The fade moves on by the sprite's pulse speed over the view clock's step;
  // at either end of the pulse range the pulse turns, and below its minimum
  // the sprite starts again (InitSprite) at the minimum.
  void PulseFade(SpriteRecord& sprite);
  // The clock the sprites move by, and the view clock's last time.
  float ViewTime() const { return viewClock.total; }
  float ViewStep() const { return viewClock.step; }
  float LocalTime() const { return viewClock.last; }

  MediaParamT<uint32_t> count{1};
  // Pixels: the larger side of a sprite at size factor 1.
  MediaParamT<uint32_t> size{0};
  TransparencyPercent transparency;
  // 1 draws additively, anything else over the scene.
  MediaParamT<int32_t> blendMode{0};
  SmartCOLORREF colour{0x00FFFFFF};
  float pulseSpeed = 0.0f, pulseMin = 0.0f, pulseMax = 1.0f;
  float sizeFactorMin = 1.0f, sizeFactorMax = 1.0f;
  TQ_ImageFileLink image;
  // Drawn over the first picture with the same geometry.
  TQ_ImageFileLink secondImage;
  // Kept for the editor.
  uint32_t editorValue = 1;
  float editorFloat = 0.0f;
  uint32_t atlasFrameCount = 1;
  float atlasFrameRate = 0.0f;
  uint8_t atlasOn = 0;
  int32_t imageMode = 0;
  MediaParamT<int32_t> flipVertical{0};
  MediaParamT<int32_t> flipHorizontal{0};
  // Vertices are written only in frames in which the picture changed frame.
  MediaParamT<int32_t> refillOnFrameChange{0};
  // Percent; drives the sprite clock.
  MediaSpeedParam spriteSpeed;
  // Set by sprites that turned, bounced or re-entered in the frame.
  bool changed = false;
  // Shared by copies; null once converted or for newer versions.
  std::shared_ptr<const LegacyImages> legacyImages;

 protected:
  TQ_BaseSpriteProp();
  TQ_BaseSpriteProp(const TQ_BaseSpriteProp& source);
  // For older stored forms: a new random timeline, made current, holding
  // hidden min, max, visible min, max (hundredths, stored without telling
  // anyone), fade-in and fade-out (set through their parameters). The timing
  // kind becomes random unless `selectRandomKind` is false, when the timeline
  // stands for the stored kind.
  void UseRandomTimeline(const std::array<uint32_t, 6>& values, bool selectRandomKind = true);
};

}  // namespace zor
