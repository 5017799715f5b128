#pragma once
// The renderer of one slide: its picture and camera, the walk over its render
// objects with the off-screen passes they need, and the draw services through
// which every drawing family submits geometry. Picture renderers derive from it.
#include <cstdint>
#include <string_view>
#include <memory>
#include <stack>
#include <vector>

#include "core/io/stored_item.h"
#include "core/params/listeners.h"
#include "core/thread_slot.h"
#include "player/device/render_targets.h"
#include "player/document/file_link.h"
#include "player/render/camera.h"
#include "player/render/draw_items.h"
#include "player/render/mesh_buffers.h"
#include "player/render/picture_quad.h"
#include "player/render/render_context.h"
#include "player/render/render_effect.h"
#include "player/render/slide_draw_item.h"
#include "player/render/textured_quad.h"

namespace zor {

class TQ_DocResManager;
namespace gfx {
class Device;
}

class TQ_2D_Light : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_2D_Light";
  static constexpr uint32_t kVersion = 3;
  enum PassBits : uint32_t {
    PassLayerOpen = 1,
    PassFreshTarget = 2,
    PassChained = 8,
    PassReadsChained = 0x10,
  };

  TQ_2D_Light();
  ~TQ_2D_Light() override;

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  // ---- the shared state a family draws with ----
  // The device; null before one is made.
  gfx::Device* Device() const;
  // The render context of the scene being drawn; without an installed one, a
  // still context of the renderer's own, so that drawing changes nothing visible.
  RenderContext& Context() const;
  // The document the slide's links resolve from; null before a project is read.
  TQ_DocResManager* Document() const;

  // ---- views ----
  virtual void PushView(int32_t width, int32_t height, FitMode mode);
  virtual void PopView();

  // ---- draw services ----
  virtual void DrawIndexedTexMesh(const IndexedQuadMesh& mesh, RenderEffect* effect);
  virtual void DrawTexStrip(const QuadMesh& mesh, RenderEffect* effect);
  virtual void DrawSpriteMesh(const IndexedQuadMesh& mesh, RenderEffect* effect, uint32_t firstQuad,
                              uint32_t quadCount);
  virtual void DrawColorTexMesh(const IndexedQuadMesh& mesh, RenderEffect* effect);
  virtual void DrawMesh3D(const MeshData& item);
  virtual void DrawSpriteBatch(const SpriteBatch& batch);
  virtual void DrawMeshTwoSided(const MeshData& item);
  virtual void DrawTexturedIndexed(PreparedIndexedItem& item, int32_t argument);
  virtual void SwitchPass(int32_t& passCount, bool clear);
  // SwitchPass for an object whose next draw onto the target it switches to
  // is the screen quad through the object's parallax, writing every pixel of
  // it (Effect::Replaces). At the last pass the composed frame that the
  // switch lays on the screen would never be seen under that draw: its
  // states are set and its draw left out, as for a reader that redraws the
  // whole frame.
  void SwitchPassUnderWholeRedraw(int32_t& passCount, bool clear);
  virtual void DrawMeshWithTechnique(const IndexedQuadMesh& mesh, RenderEffect& effect, std::string_view technique,
                                     uint32_t triangleCount);
  // As DrawMeshWithTechnique, with the blending the technique's passes set
  // alone: for drawing into a target of the caller's own (a glow's blur
  // source), where the slide's pass states mean nothing.
  void DrawMeshWithOwnBlending(const IndexedQuadMesh& mesh, RenderEffect& effect, std::string_view technique,
                               uint32_t triangleCount);
  virtual void DrawEffectQuad(const QuadMesh& mesh, RenderEffect* effect);
  // A batch of any size (32-bit counts and indices) as several draws of at
  // most 65 536 vertices with 16-bit indices (SplitBatch): prologue; object
  // world; the batch's vertex format; with an effect, every draw in each pass
  // with the pass overrides; without, every draw once with the states the
  // caller set.
  virtual void DrawLargeBatch(const LargeBatch& batch, RenderEffect* effect);

  virtual TextureRef GetCurrentTarget() { return currentTarget; }
  virtual PictureQuad& GetScreenQuad() { return screenQuad; }
  virtual uint32_t GetPictureWidth() { return screenQuad.pictureInfo.width; }
  virtual uint32_t GetPictureHeight() { return screenQuad.pictureInfo.height; }
  virtual void CreateDeviceObjects();
  virtual void OnResetDevice();
  // The device states the slide's frames start from, which its activation's
  // reset sets.
  virtual void SetDrawStates();
  virtual void OnLostDevice();
  // Makes the off-screen targets while another slide plays and has the device
  // make their storage and upload the picture, so that this slide's first
  // frame finds them ready; the reset of its activation keeps targets that
  // already have the size it asks for (CreateBackBufferTargets). A family
  // whose own draws meet draw states no other slide meets rehearses them
  // here too (Device::Rehearse).
  virtual void PrepareAhead();
  // Whether the frame of a slide that holds no object, this renderer's draws
  // alone, moves nothing on that a later frame reads (SlideDrawItem::
  // CanRehearse): the slide then rehearses that frame whole.
  virtual bool CanRehearse() const { return false; }
  // A slide left behind no longer draws: its off-screen targets go to
  // `other` when that holds none, so that the slide to come does not make
  // its own; else they are let go.
  void GiveTargetsTo(TQ_2D_Light* other);
  bool HoldsTargets() const { return targets.textures[0] != nullptr; }
  virtual void DrawBorders();
  virtual void DrawBackground(int32_t ignored);
  virtual void UpdateCamera(float time) { camera.Update(time); }
  virtual void MapPicture(const QuadRect& quad);
  virtual void SetFitMode(FitMode mode);
  virtual bool IsCameraActive() { return camera.IsActive(); }
  virtual void DrawScreenColored(const QuadMesh* quad);
  virtual void DrawScreenTextured(const TexturedQuad& quad);
  virtual void RenderObjects(const std::vector<SlideDrawItem*>& list, int32_t passCount);
  // Draws `item` alone as a frame without off-screen passes draws it: the
  // states the slide starts from, the picture, the object through its
  // parallax and over the picture as the composed frame (an image effect
  // reads it), then the blending the walk restores after every object. For
  // a rehearsal: the render context and the composed frame are left as they
  // were.
  void DrawAlone(SlideDrawItem& item);
  virtual bool CollectBoundRects(std::vector<RectF>& rects) { return false; }
  virtual void BeginFrame();
  virtual TextureRef NextTarget(bool clear);
  virtual TextureRef PopTarget(bool clear);
  virtual bool SetCameraActive(bool on);
  virtual bool NeedsPass() { return false; }
  virtual void ReloadPicture();
  virtual TextureRef GetPictureTexture() { return screenQuad.pictureInfo.texture; }

  // Whether the pass the renderer is in changes an effect pass's blending
  // (ApplyPassOverrides): then a pixel an effect writes with alpha 0 changes too.
  bool PassOverridesBlending() const { return (passState & (PassLayerOpen | PassFreshTarget | PassReadsChained)) != 0; }

  // Not virtual: a world-coloured quad with the transforms already set.
  void DrawWorldColored(const QuadMesh& quad);

  // ---- state ----
  uint32_t passState = 0;
  TQ_ImageFileLink pictureLink;
  TQM_Camera camera;
  PictureQuad screenQuad;
  TextureRef currentTarget;
  FitMode fitMode = FitContain;
  RenderTargetPair targets;
  QuadRect viewQuad;
  bool viewLock = false;
  // On vectors: a pop keeps the storage, so the push and pop of every frame
  // allocate nothing once the first frame has run.
  std::stack<bool, std::vector<bool>> lockStack;
  std::stack<FitMode, std::vector<FitMode>> fitStack;
  std::stack<QuadRect, std::vector<QuadRect>> viewStack;

 protected:
  // Blend states the pass bits force on what an effect pass selected.
  void ApplyPassOverrides();
  // An indexed sprite mesh with a named technique, the pass overrides applied or not.
  void DrawSpritesWithTechnique(const IndexedQuadMesh& mesh, RenderEffect& effect, std::string_view technique,
                                uint32_t triangleCount, bool overrides);
  // Draws the screen quad with `texture` through the camera.
  void DrawScreenQuad(const TextureRef& texture);
  // Its two halves: the camera's view and projection with the quad's world,
  // then the strip with `texture` (its states alone when not `draw`).
  void SetScreenQuadTransforms();
  void DrawScreenQuadStrip(const TextureRef& texture, bool draw = true);
  void AllocateTargets();
  // The blending every object of the walk finds, set again after each.
  void RestoreObjectBlend();
  // A coloured quad of layout V with diffuse colour and alpha.
  template <class V>
  void DrawWorldColoredAs(const QuadMesh& quad);

 private:
  SplitBatch split_;  // DrawLargeBatch's, kept for its memory
  // Set while RenderObjects switches the pass for a reader that redraws the
  // whole frame where the composed frame would lie (RedrawsWholeFrame), and
  // by SwitchPassUnderWholeRedraw.
  bool readerHidesFrame_ = false;
  SmartCalbackCtrl<TQ_2D_Light> on_picture_changed_{&TQ_2D_Light::ReloadPicture, this, &pictureLink};
};

// The parallax factor of an object at `depth` percent: 100 / depth - 1
// (0 for depth 0, which lies nowhere).
float ParallaxFactor(uint32_t depth);

// Registers the readers of the slide-renderer registry.
void RegisterRenderClasses();

// The renderer of the slide whose objects are being made ahead
// (TQ_SlideContainer::PrepareAhead), or null at any other time: an object
// that rehearses its draws there draws through it.
inline TQ_2D_Light* PreparingRenderer() { return ThreadSlot<TQ_2D_Light>::Get(); }
inline void SetPreparingRenderer(TQ_2D_Light* renderer) { ThreadSlot<TQ_2D_Light>::Set(renderer); }

}  // namespace zor
