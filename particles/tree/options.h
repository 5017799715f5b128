#pragma once
// The three optional looks of a picture node: an outer glow, a radial glow
// sprite under every particle and a shadow. Their settings and stored blocks
// live here; what they draw is in options_passes.cpp.
#include <cstdint>
#include <memory>

#include "core/colour/colour_params.h"
#include "core/jitter/jitter_values.h"
#include "core/params/scaled_number.h"
#include "particles/tree/particle.h"
#include "player/document/texture_source_player.h"
#include "player/render/blur.h"

namespace zor {

class RenderEffect;
class TQ_2D_Light;
class ZOR_PtclSys_Obj;
struct PtclSysRenderBuffer;

class ZOR_PtclSys_Option {
 public:
  explicit ZOR_PtclSys_Option(const char16_t* optionName) : name(optionName) {}
  ZOR_PtclSys_Option(const ZOR_PtclSys_Option&) = delete;
  ZOR_PtclSys_Option& operator=(const ZOR_PtclSys_Option&) = delete;

  bool Enabled() const { return enabled.value != 0; }

  MediaParamT<int32_t> enabled{0};
  zor_string name;
  int32_t reserved = 1;  // stored, not read

 protected:
  // i32 enabled, the name, i32 reserved (ignored when read).
  void LoadBase(TQ_IOF_Archive& archive);
  void SaveBase(TQ_IOF_Archive& archive) const;
};

class ZOR_PtclSysOption_Glow : public ZOR_PtclSys_Option {
 public:
  ZOR_PtclSysOption_Glow();

  // i32 (ignored), the option fields, i32 blend mode, i32 blur iterations,
  // u32 colour, u32 brightness (notifying), u32 blur amount.
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  MediaParamT<int32_t> blendMode{3};  // 1 screen, 2 colour dodge, 3 linear dodge, else normal
  MediaParamT<int32_t> blurIterations{1};
  SmartCOLORREF colour{0x0000FFFF};
  UINTSclaleTo<float> brightness{100, 0.02f};
  ZOR_BlurSurface blur;
  int32_t kindValue = 2;  // stored, not read
};

class ZOR_PtclSysOption_RadialGlow : public ZOR_PtclSys_Option {
 public:
  // A soft circle picture by default.
  ZOR_PtclSysOption_RadialGlow();

  // i32 (ignored), the option fields, u32 size (notifying), i32 blend, u32
  // colour, u32 transparency (notifying), the texture source object (its
  // listeners told).
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  UINTSclaleTo<float> size{50, 0.01f};  // of the node's sprite size
  MediaParamT<int32_t> blend{0};        // 0 normal, 1 sum
  TransparentColorParam colour;
  ZOR_AlerterTextureSRC texture;
  int32_t kindValue = 1;  // stored, not read
  std::shared_ptr<RenderEffect> effect;  // none until the node's resources are loaded

 private:
  // A new picture is loaded at once once the option draws (its effect found).
  void ReloadFrames();
  SmartCalbackCtrl<ZOR_PtclSysOption_RadialGlow> on_texture_{&ZOR_PtclSysOption_RadialGlow::ReloadFrames, this,
                                                             &texture};
};

class ZOR_PtclSysOption_Shadow : public ZOR_PtclSys_Option {
 public:
  ZOR_PtclSysOption_Shadow();

  // Three i32 (ignored), i32 enabled, the name, u32 blur amount, u32 colour,
  // i32 blur iterations, u32 strength (notifying), the distance (graph
  // object, u32 base, u32 spread), u32 angle (notifying).
  void Load(TQ_IOF_Archive& archive);
  void Save(TQ_IOF_Archive& archive) const;

  SmartCOLORREF colour{0};
  MediaParamT<int32_t> blurIterations{0};
  UINTSclaleTo<float> strength{50, 0.01f};
  ZOR_BlurSurface blur;
  GraphedJitterValue distance;
  ZOR_SmartAngle angle{315};  // 315 points right and down on the screen
};

// A picture node's looks, in this order.
class PtclSysOptions {
 public:
  void LoadGlow(TQ_IOF_Archive& archive) { glow.Load(archive); }
  void LoadRadialGlow(TQ_IOF_Archive& archive) { radialGlow.Load(archive); }
  void LoadShadow(TQ_IOF_Archive& archive) { shadow.Load(archive); }
  // The three blocks.
  void Save(TQ_IOF_Archive& archive) const;

  // ---- what the picture node asks while it steps and draws ----
  // The effects (the blur for the glow and the shadow, the tree's sprites for
  // the radial glow), the blur targets and the radial glow's picture.
  void LoadResources();
  // Render buffers the looks take beside the node's own.
  uint32_t ExtraBuffers() const { return radialGlow.Enabled() ? 1 : 0; }
  // On, with the blur effect and both targets.
  bool GlowDrawable() const;
  // Has the device take the blur targets of the glow and the shadow that
  // draw, before their first draw.
  void PrepareAhead() const;
  // Off-screen passes the glow announces: one for a drawable glow whose
  // blend mode is above 0 (the modes that read the picture composed so far).
  int32_t ExtraPasses() const;
  // Fills the radial glow's buffer (taking its index) from the particles.
  void BuildRadialGlow(ZOR_PtclSys_Obj& object, uint32_t& index, const ParticleList* particles, float spriteSize);
  // Before the node's own draw, with the node's textures set on its effect.
  void RenderShadow(TQ_2D_Light& renderer, const PtclSysRenderBuffer& buffer, RenderEffect& effect);
  // Switches the `announced` passes (whether or not anything draws), then
  // draws the glow of `buffer` when there is one to draw. A glow that reads
  // the composed picture draws only in a pass it switched.
  void RenderGlow(TQ_2D_Light& renderer, int32_t& passCounter, int32_t announced, const PtclSysRenderBuffer* buffer,
                  RenderEffect* effect, bool wrap);
  // After it: the radial glow's buffer (taking its index).
  void RenderRadialGlow(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer);

  ZOR_PtclSysOption_Glow glow;
  ZOR_PtclSysOption_RadialGlow radialGlow;
  ZOR_PtclSysOption_Shadow shadow;
};

}  // namespace zor
