#pragma once
// The base of every image effect and its render object. An image effect is a
// scene object that redraws the slide picture, or the picture composed so far,
// through an effect of its family: the effect's clock, drawing mode, link,
// scale, quad, phase and mask live here, with the draws most effects share.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/composite/media_quad.h"
#include "core/composite/media_speed_param.h"
#include "core/guid.h"
#include "core/math/types.h"
#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"
#include "fx/base/mask_cover.h"
#include "platform/device/device.h"
#include "player/device/frame_texture_set.h"
#include "player/document/file_link.h"
#include "player/render/quad_grid.h"
#include "player/render/render_effect.h"
#include "player/show/render_object.h"
#include "player/show/scene_object.h"

namespace zor {

class TQ_2D_Light;

// A parameter takes another's value and tells its listeners, changed or not
// (a scaled number recomputes its result as it hears).
template <class T>
void AssignNotifying(MediaParamTB<T>& target, const MediaParamTB<T>& source) {
  target.value = source.value;
  target.NotifyListeners(nullptr);
}
inline void AssignNotifying(TQ_FileLink3& target, const TQ_FileLink3& source) {
  target.SetKey(source.Key());
  target.NotifyListeners(nullptr);
}

class TQ_FX_Constructor : public TQ_ABObj_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FX_Constructor";
  static constexpr uint32_t kVersion = 4;
  // Drawing modes: over what is there without a pass; full screen in a pass
  // the brush opens; full screen in a pass the renderer opens first.
  static constexpr int32_t kOverPicture = 0;
  static constexpr int32_t kOwnPass = 1;
  static constexpr int32_t kRendererPass = 2;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The "TQ_FX_Constructor" level: scale from version 2, quad from 3, phase
  // from 4; later versions read as 4.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The effect's own time starts again from 0.
  void Restart() override;
  // A brush around a clone, whose device objects are made at once with the
  // mask the current document files under the mask GUID.
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;

  // Loads the effect for the link from the current document (none without
  // one) and takes `mask`; notes on the effect the textures its draws leave
  // unset (the mask, MissingPictures).
  virtual void CreateDeviceObjects(const TextureRef& mask);
  // The texture parameters Render sets from pictures of the object's own
  // that are missing (Missing); read by CreateDeviceObjects, so the pictures
  // are found before it.
  virtual std::vector<std::string_view> MissingPictures() const { return {}; }
  // Notes on the loaded effect that some draws leave unset, all at once, the
  // texture parameters so named, with the mask when the object has none, so
  // that their programs are made ahead (Effect::ExpectDrawsWithout).
  void ExpectDrawsWithout(std::vector<std::string_view> textures) const;
  // The names in `pictures` (a texture parameter and the picture the object
  // sets it to) whose picture is missing.
  static std::vector<std::string_view> Missing(
      std::initializer_list<std::pair<std::string_view, TextureRef>> pictures);
  // The clock step to the object's local time.
  virtual void Update(float time);
  virtual void Render(TQ_2D_Light& renderer) = 0;
  // Has the device take, before the first Render, the targets Render draws
  // into (SlideDrawItem::PrepareAhead); most effects draw into none.
  virtual void PrepareAhead() {}
  // Whether Render moves nothing on (SlideDrawItem::CanRehearse): it sets
  // the effect's parameters from what Update left and draws, no more.
  virtual bool CanRehearse() const { return false; }
  virtual bool UsesFullScreenTechnique() const { return mode.value > 0; }
  virtual bool WantsOwnPass() const { return mode.value == kOwnPass; }
  virtual bool ReadsComposedBackground() const { return mode.value == kRendererPass; }
  virtual bool ClearPassTarget() const { return true; }
  // Whether Render, in a full-screen mode, draws the screen quad whole through
  // a technique that replaces what lies under it (SlideDrawItem).
  virtual bool RedrawsWholeFrame() const { return false; }
  // Whether the effect's own geometry (mask, grid, centre, line) moves with
  // the offset an object group hands it.
  virtual bool FollowsOriginOffset() const { return false; }
  // Whether "Main" writes alpha 0 wherever the mask covers nothing, so that
  // drawn over the picture it changes no pixel there.
  virtual bool MainGatedByMask() const { return true; }
  // Whether the shader reads the mask only at the pixel it draws, so that
  // where the mask covers nothing there its pixels are those of the shader's
  // outside variant (the coverage 0 without a read).
  virtual bool ReadsMaskAtOwnPixel() const { return true; }
  virtual std::unique_ptr<TQ_FX_Constructor> Clone() const = 0;
  // The family of our effect that stands in for a linked compiled one.
  virtual std::string_view EffectFamilyName() const = 0;

  // Takes another effect's base level in place of this one's: every
  // parameter (each telling its listeners, changed or not), the effect link,
  // the mask record and offset, and shares its effect, mask texture and grid
  // buffers. This effect's scene-object level (timing, depth, name, GUID) and
  // its running clock stay its own.
  void AssignFrom(const TQ_FX_Constructor& other);
  // The effect quad's corners and the quad option, each telling its listeners.
  void AssignQuadParams(const TQ_FX_Constructor& other);

  void SetOriginOffset(float x, float y, float z) { offset = {x, y, z}; }
  // Also reads where the mask can cover at all (MaskCoverBox).
  void SetMaskTexture(const TextureRef& texture);
  const TextureRef& GetMaskTexture() const { return mask_texture_; }
  // Fills the quad grid (when it has buffers) from the effect quad, texture
  // coordinates over the current document's view.
  virtual void UpdateMaskQuad();

  // The shared waveform at phase + effect time: 2 triangle, 3 sine, 4 noise,
  // 5 two sines; 0 for any other type.
  float Wave(int32_t type) const;
  // The value of the object's timeline, 0 hidden to 1 shown.
  float Visibility() const;
  float EffectTime() const { return speed.totalTime; }

  // ---- shared draws ----
  // "mask_position": the mask moved against the group offset (the mask is
  // read at the texture coordinate plus it).
  Vec2 MaskPosition(TQ_2D_Light& renderer) const;
  void SetMaskPosition(TQ_2D_Light& renderer);
  // "Scale" (four floats), "Mask", "Background" and the mode's technique.
  void SetCommonParams(TQ_2D_Light& renderer);
  // The mode's technique, "mask_position", "Scale" (two floats), "Mask" and
  // "Background" (the renderer's current target unless given), then the
  // picture's screen quad, hinting the device (MaskedScreenQuadBounds) for it.
  void RenderDefault(TQ_2D_Light& renderer);
  void RenderDefault(TQ_2D_Light& renderer, const TextureRef& background);
  // Where on the target the mask lets RenderDefault's screen quad show, when
  // it covers only part of the picture: in mode 0 the pixels outside which
  // the draw changes nothing; in a full-screen mode those outside which it
  // draws what its shader's outside variant draws (Device::HintDrawBounds).
  // Nullopt where that is not known (no mask, a mask read elsewhere, in mode
  // 0 a pass that changes the blending, a view that maps no plain
  // rectangle...).
  std::optional<gfx::D3DRECT> MaskedScreenQuadBounds(TQ_2D_Light& renderer) const;
  // The same for DrawMainOrFX's grid in mode 0, with its world as it stands.
  std::optional<gfx::D3DRECT> MaskedGridBounds(TQ_2D_Light& renderer) const;
  // Hints the device with MaskedScreenQuadBounds for the mode while it lives.
  gfx::ScopedDrawBounds MaskedScreenQuadHint(TQ_2D_Light& renderer) const;
  // "mask_position", then "MainFX" on the screen quad, or in mode 0 "Main" on
  // the quad grid (moved by the offset when the effect follows it), hinting
  // the device (MaskedGridBounds) for it.
  void DrawMainOrFX(TQ_2D_Light& renderer);

  MediaSpeedParam speed;
  MediaParamT<int32_t> mode{kOverPicture};
  TQ_HLSLEffectFile effectFile;
  UINTSclaleTo<float> scale{50, 0.02f};
  // Corners in view pixels, stored top left, bottom left, top right, bottom right.
  MediaQuad quad;
  MediaParamTB<int32_t> quadOption;
  // Stored 0 to 100 is one full turn.
  UINTSclaleTo<float> phase{0, 0.06283186f};
  Guid maskGuid = Guid::New();
  zor_string maskName;
  uint8_t maskFlag = 1;
  Vec3 offset;
  // Null while no effect is loaded: the object then draws nothing.
  std::shared_ptr<RenderEffect> effect;
  QuadGrid grid;

 protected:
  TQ_FX_Constructor() = default;
  // Every parameter with the clock state, the mask record, the offset and the
  // effect; the grid shares its buffers.
  TQ_FX_Constructor(const TQ_FX_Constructor& source);

  // Names resource `id` of "common_res.dll" as the effect.
  void SetModuleEffect(int32_t id);
  // RedrawsWholeFrame of an effect whose Render, once its effect is loaded,
  // always ends in RenderDefault or DrawMainOrFX, the only draw it makes in a
  // full-screen mode: the "MainFX" screen quad.
  bool MainFxRedrawsWholeFrame() const;
  // CreateDeviceObjects' grid variant: a 2 x 2 grid over the effect quad.
  void MakeGrid();
  // Between -minimum and +maximum by a wave of type 2 or more; below 2 the
  // constants the effect gives for type 0 and for the others.
  float Swing(int32_t waveType, float maximum, float minimum, float type0, float type1) const;
  // Picture width over height, and the picture size, each divisor at least 1.
  static float PictureAspect(TQ_2D_Light& renderer);
  static Vec2 PictureSize(TQ_2D_Light& renderer);
  // The view that stored positions are measured in: the picture the render
  // context maps, in pixels; a zero side counts as 1.
  static Vec2 ViewSize(TQ_2D_Light& renderer);
  // The current document's view in pixels, each side at least 1.
  static Vec2 DocumentViewSize();

 private:
  // MaskedScreenQuadBounds and MaskedGridBounds for `mesh` drawn as
  // `triangles` (16-bit indices).
  std::optional<gfx::D3DRECT> MaskedMeshBounds(TQ_2D_Light& renderer, const QuadMesh& mesh,
                                               std::span<const uint8_t> triangles) const;

  TextureRef mask_texture_;
  std::optional<UvBox> mask_cover_;  // where the mask can cover; nullopt where unknown
};

// The render object of every image effect: owns a clone of the stored effect
// and hands it the frame's update, drawing and pass questions.
class TQ_BrushObj final : public TQ_ABObj {
 public:
  static constexpr int32_t kKind = 4;

  explicit TQ_BrushObj(std::unique_ptr<TQ_FX_Constructor> effect);

  void Draw(TQ_2D_Light& renderer) override;
  // Opens the effect's own pass first when it wants one.
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;
  // 1 for an active full-screen effect whose pass the brush or the renderer opens.
  int32_t NeedsPass() const override;
  void PrepareAhead() override { effect_->PrepareAhead(); }
  bool CanRehearse() const override { return effect_->CanRehearse(); }
  bool ReadsComposedBackground() const override { return effect_->ReadsComposedBackground(); }
  bool RedrawsWholeFrame() const override { return effect_->RedrawsWholeFrame(); }
  void SetOriginOffset(float x, float y, float z) override { effect_->SetOriginOffset(x, y, z); }
  void Update(float localTime) override { effect_->Update(localTime); }
  int32_t GetKind() const override { return kKind; }

  TQ_FX_Constructor& Effect() const { return *effect_; }

 private:
  TQ_FX_Constructor* effect_;
};

}  // namespace zor
