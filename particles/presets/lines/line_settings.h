#pragma once
// The look of a ribbon: a full settings block (textures, effect, glow, blend,
// first colour, opacity and its envelope) with the surface a multiplied
// ribbon is drawn into first. Also the width group every line kind stores.
#include <cstdint>

#include "core/groups/scale_groups.h"
#include "particles/presets/engine/ctrl_particle.h"
#include "particles/presets/engine/ptcl_sys_settings.h"
#include "player/render/blur.h"

namespace zor {

class TQ_IOF_Archive;
class TQ_2D_Light;
class ZOR_ParticleSystemMech;
struct LineSection;

// Width envelope along a ribbon and the width in pixels.
struct LineWidthParams {
  // u32 width, then the four envelope percents.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;
  // The width shaped at position c.
  float At(float c) const;

  FourScaleParams envelope;
  UINTSclaleTo<float> width{0, 1.0f};
};

class LineSettings : public PtclSysSettings {
 public:
  LineSettings() = default;
  // The copy gets a surface of its own, without a texture.
  LineSettings(const LineSettings& other) : PtclSysSettings(other) {}

  // Effects bound, the surface at the back buffer's size with its texture.
  void PrepareDevice();
  // The ribbon length one copy of the picture covers: the width times the
  // first picture's height-to-width ratio. Without a picture the ratio is 1.
  float Repeat(float width) const;
  // v = distance / Repeat, 0 when the repeat has no length.
  static float RepeatV(float distance, float repeat) { return repeat > 0 ? distance / repeat : 0.0f; }
  // The section colour from the first colour (white without one) and an
  // opacity of 0..255.
  void Colour(LineSection& section, float opacity) const;
  // The section alpha (0..1) of an opacity of 0..255.
  static float UnitAlpha(float opacity) { return opacity / 255; }
  // The opacity byte 0..255.
  float OpacityByte() const { return float(colours.transparency.Alpha()); }
  // The blend the ribbon is drawn with: multiply for 1, normal for any other.
  bool Multiplies() const { return blendMode.value == 1; }
  // Off-screen passes of the ribbon: a screen glow and a multiply that can
  // be drawn, one each.
  int32_t Passes() const;
  // The glow's targets, then the surface a multiplied ribbon is drawn into,
  // taken by the device before their first draw.
  void PrepareAhead() const;
  // Buffer i as a ribbon: its glow, then normally or multiplied into the
  // picture so far.
  void RenderLines(ZOR_ParticleSystemMech& mech, size_t i, TQ_2D_Light& renderer, int32_t& passCounter);

  ZOR_PrerenderSurface surface;

 private:
  bool CanMultiply() const;
};

// Exchanges the contents of two settings blocks: the oldest lines stored
// their two blocks the other way round.
void ExchangeSettings(PtclSysSettings& a, PtclSysSettings& b);

// The targets of a system that draws a ribbon with `line` and, when shown,
// heads with `heads` (ZOR_ParticleSystemCtrl::PrepareAhead).
inline void PrepareLineAhead(const PtclSysSettings& heads, int32_t shown, const LineSettings& line) {
  if (shown != 0) heads.PrepareAhead();
  line.PrepareAhead();
}

// The head's off-screen pass: a screen glow of the control's block that can
// be drawn, when the head is shown.
inline int32_t HeadPasses(const PtclSysSettings& settings, int32_t shown) {
  return shown != 0 ? settings.ScreenGlowPasses() : 0;
}

}  // namespace zor
