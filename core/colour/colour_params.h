#pragma once
#include <cstdint>

#include "core/colour/colour_math.h"
#include "core/params/scaled_number.h"
#include "core/params/smart_list.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"

namespace zor {

class TQ_IOF_Archive;

// A colour 0x00BBGGRR.
class SmartCOLORREF : public MediaParamT<uint32_t> {
 public:
  using MediaParamT<uint32_t>::MediaParamT;
  SmartCOLORREF(const SmartCOLORREF&) = default;
};

// A transparency percent whose byte result is the alpha: 255 at 0 %, 0 at 100 %.
class TransparencyPercent : public UINTSclaleTo<uint8_t> {
 public:
  TransparencyPercent() : UINTSclaleTo<uint8_t>(0, -2.55f, 255.0f) {}
  TransparencyPercent(const TransparencyPercent&) = default;
  uint8_t Alpha() const { return result; }
};

// A colour with its transparency (white, opaque by default).
struct TransparentColorParam {
  TransparentColorParam() = default;
  TransparentColorParam(const TransparentColorParam&) = default;

  SmartCOLORREF colour{0xFFFFFF};
  TransparencyPercent transparency;
};

// Hue (degrees), saturation and brightness (percent) kept as an RGBA colour.
// The owner makes it a listener of its own three parameters (ListenToOwnValues),
// so that any change recomputes the colour.
class SmartColorHSB : public MediaControl {
 public:
  SmartColorHSB() = default;
  ~SmartColorHSB() override;

  void ListenToOwnValues();
  void OnChange(MediaControl* sender) override { Recompute(); }
  // Sets the three values silently, then recomputes once.
  void SetValues(uint32_t h, uint32_t s, uint32_t b);
  void Recompute() { colour = HsbToRgba(hue.value, saturation.value, brightness.value); }

  MediaParamT<uint32_t> hue;
  MediaParamT<uint32_t> saturation;
  MediaParamT<uint32_t> brightness;
  RgbaF colour;
};

// Colour stops in ascending order of position: white, grey, black by default.
class SmartGradientColor : public ZOR_SmartArray<GradientStop> {
 public:
  SmartGradientColor();
  SmartGradientColor(const SmartGradientColor&) = default;

  // i32 version (1, ignored), u32 count, then f32 position and u32 colour per
  // stop; the stops are replaced, the current index is not stored.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;
};

// The colours of particles: the first colour, a blend of the first two, or a
// pick from the whole list, with a transparency.
struct ColorListParams {
  ColorListParams();

  // i32 version (1, ignored), the colours (u32 count, values), i32 mode, i32
  // random position, u32 transparency (notifying).
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaParamT<int32_t> mode{0};
  MediaParamT<int32_t> randomPosition{0};
  ZOR_SmartVector<uint32_t> colours;
  TransparencyPercent transparency;
};

// A colour table for the colour effects: a list, or a gradient (mode 1).
struct ColorArrayParams {
  static constexpr int32_t kGradient = 1;

  ColorArrayParams();

  // The colour at position 0..1 of the table.
  uint32_t ColorAt(float position) const;

  // i32 version (1, ignored), i32 mode, the colours (u32 count, values), then
  // the gradient stops. An empty holder gets a new table first.
  static void LoadBlock(TQ_IOF_Archive& archive, TQ_SafePtr<ColorArrayParams>& holder);
  static void SaveBlock(TQ_IOF_Archive& archive, const TQ_SafePtr<ColorArrayParams>& holder);

  MediaParamT<int32_t> mode{0};
  ZOR_SmartArray<uint32_t> colours;
  SmartGradientColor gradient;
};

}  // namespace zor
