#pragma once
// How the particles of a control-engine system look and are drawn: sprite,
// effect, size and opacity over a particle's life, colour, rotation, glow and
// the motions each particle is given at birth.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/colour/colour_params.h"
#include "core/composite/media_speed_param.h"
#include "core/groups/scale_groups.h"
#include "core/jitter/jitter_values.h"
#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "core/zor_string.h"
#include "player/device/frame_texture_set.h"
#include "player/document/file_link.h"
#include "player/document/named_file_link.h"
#include "player/render/blur.h"
#include "player/render/render_effect.h"

namespace zor {

class CtrlParticle;
class CtrlParticleList;
class IPR_ConstantAge;
class InnerParticleRoutine;
class TQ_2D_Light;
class TQ_IOF_Archive;
class ZOR_ParticleSystemMech;

class PtclSysSettings {
 public:
  // The version of the block written before it.
  static constexpr int32_t kVersion = 11;
  // "common_res.dll" 202: the blur of the glow.
  static constexpr uint32_t kGlowBlurId = 202;

  enum Flags : uint32_t {
    kVerticalLaunch = 1,   // the launch acceleration and air resistance at birth
    kStretchPictures = 2,  // pictures stretched over their texture surface
    kRawSize = 4,          // size factor = random factor A alone
    kRawOpacity = 8,       // opacity factor = random factor B alone
    kWobble = 16,          // the two wobble routines at birth
  };
  enum GlowMode : int32_t { kNoGlow = 0, kNormalGlow = 1, kScreenGlow = 2 };

  PtclSysSettings();
  // Every parameter, link and group; the copy resolves its own textures and effects.
  PtclSysSettings(const PtclSysSettings& other);
  PtclSysSettings& operator=(const PtclSysSettings&) = delete;
  ~PtclSysSettings();

  // ---- stored form ----
  // The fields, read by the block's stored version (0 to 11).
  void Load(TQ_IOF_Archive& archive, int32_t version);
  // The newest form (11).
  void Save(TQ_IOF_Archive& archive) const;
  // i32 version, the sprite name (not told), then the fields; and back.
  void LoadBlock(TQ_IOF_Archive& archive);
  void SaveBlock(TQ_IOF_Archive& archive) const;

  // ---- binding ----
  // The frame set of every sprite link from the current document, unfiltered
  // (each picture at its own size in its surface) unless flag bit 1 asks them
  // stretched.
  void ResolveTextures();
  // The effect behind the effect link (this family's when the link resolves
  // to bytes), and for a glow the blur surface with the 202 blur.
  void BindEffects();

  // ---- particles ----
  // A newly born particle: atlas cell, life routine, colour, random factors,
  // spin, rotation, oscillations, wobbles, launch and air resistance, drawing
  // the shared generator in that order.
  void InitParticle(CtrlParticle& particle, const TQ_SafePtr<IPR_ConstantAge>& lifeRoutine) const;
  // A new random atlas cell of the sprite grid (columns drawn first).
  void PickAtlasCell(CtrlParticle& particle) const;
  // The opacity factor 0..1, before the transparency byte.
  float ParticleAlpha(const CtrlParticle& particle) const;
  // The size factor of the quad.
  float SizeFactor(const CtrlParticle& particle) const;

  // ---- frames ----
  // Advances the frame and spin clocks to time t and the frame sets with them.
  void Advance(float t);
  // Writes every particle of `list` as a quad of `size` pixels into buffer i
  // of `mech`; nothing without a frame set or buffer i.
  void BuildQuads(const CtrlParticleList& list, ZOR_ParticleSystemMech& mech, uint32_t size, size_t i) const;

  // ---- drawing ----
  // True when the glow can be drawn: effect, sprite texture and blur ready.
  bool CanDrawGlow() const;
  // 1 for a screen glow that can be drawn, else 0.
  int32_t ScreenGlowPasses() const;
  // The glow (when it can be drawn), then buffer i's particles with the blend
  // technique. Nothing without an effect or a sprite texture.
  void RenderBlend(ZOR_ParticleSystemMech& mech, size_t i, TQ_2D_Light& renderer);
  void RenderGlowPass(ZOR_ParticleSystemMech& mech, size_t i, TQ_2D_Light& renderer);
  // Has the device take the glow's blur targets before the first draw
  // (SlideDrawItem::PrepareAhead): only targets already made, since their
  // size follows the picture of the slide that draws them.
  void PrepareAhead() const;

  // ---- parameters ----
  MediaParamT<zor_string> spriteName;
  TQ_NamedFileLink spriteLinks;
  TQ_HLSLEffectFile effectLink;
  MediaSpeedParam frameSpeed;
  MediaParamT<int32_t> framesBackward;
  MediaParamT<int32_t> mirrorVertically;
  MediaParamT<int32_t> mirrorHorizontally;
  ColorListParams colours;
  MediaParamT<uint32_t> particleSize;
  FourScaleParams sizeEnvelope;     // grow end, shrink start, start scale, end scale
  UINTSclaleTo<float> sizeVariance{0, 0.01f};
  FourScaleParams opacityEnvelope;  // fade-in end, fade-out start, start opacity, end opacity
  UINTSclaleTo<float> opacityVariance{0, 0.01f};
  MediaParamT<int32_t> spinDirection;  // 0 +, 1 -, 2 a random sign per particle
  MediaSpeedParam spinSpeed;           // radians per second, scale 0.05
  ZOR_JitterMediaPrm spinJitter;       // the lowest random spin amount
  MediaParamT<int32_t> blendMode;      // 0 "BlendNormal", 1 "BlendSum"
  MediaParamT<int32_t> orientation;    // 0 fixed, 1 along the velocity, 2 spinning
  MediaParamT<uint32_t> baseAngle;     // degrees
  MediaParamT<uint32_t> angleSpread;   // +- degrees
  MediaParamT<int32_t> glowMode;
  MediaParamT<uint32_t> glowBlurAmount{50};
  SmartCOLORREF glowColour{0x00FFFF};
  UINTSclaleTo<float> glowBrightness{100, 0.02f};
  MediaParamT<int32_t> glowPasses{2};
  HarmonicParams opacityOscillation;
  HarmonicParams sizeOscillation;
  uint32_t flags = 0;
  MediaParamT<int32_t> launchMode;  // 1 down (+y), 2 up (-y)
  UINTSclaleTo<float> launchSpeed{0, 5.0f};
  UINTSclaleTo<float> airResistance{0, 0.01f};
  HarmonicParams forwardWobble{WobbleDefaults{}};
  HarmonicParams sideWobble{WobbleDefaults{}};

  // ---- resolved when attached ----
  std::vector<FrameTextureSet> textures;
  std::shared_ptr<RenderEffect> effect;
  std::unique_ptr<ZOR_BlurSurface> glow;

 private:
  // The blend technique; a mode other than 0 and 1 draws as 0.
  const char* BlendTechnique() const;
  // The factors for a particle whose life routine's limit is `limit`.
  float AlphaWithin(const CtrlParticle& particle, float limit) const;
  float SizeWithin(const CtrlParticle& particle, float limit) const;
  // The colour routine of a newborn: its own when it picks its colour by its
  // phase, else one shared by all (the phase is then never read).
  TQ_SafePtr<InnerParticleRoutine> ColourRoutine(float phase) const;

  mutable TQ_SafePtr<InnerParticleRoutine> shared_colour_ = TQ_SafePtr<InnerParticleRoutine>::Null();
};

}  // namespace zor
