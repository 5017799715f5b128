/*
 * Draws columns of falling glyphs over a slide picture or over black. Creating the device objects
 * copies the parameters into plain settings; from these a grid is laid out, quad buffers are sized
 * to its cells and, for the black background, a brightness map is sampled from the picture.
 * Drawing the background advances the camera and the code and refills the quads, which are drawn
 * at once or with the borders, depending on the layer. The grid must be laid out before the
 * buffers are sized, because their number and the lock list follow its cell count.
 */
#include "fx/renderers/matrix_code_light.h"

#include <algorithm>

#include "core/io/archive.h"
#include "fx/renderers/picture_renderer_classes.h"
#include "platform/device/device.h"
#include "player/device/render_targets.h"
#include "player/document/doc_res_manager.h"
#include "player/document/view_settings.h"

namespace zor {
namespace {

constexpr int32_t kGlyphPictureId = 40;
// Side of the square brightness map. StepAndFillCode gets the map as a bare pointer without a
// size, so both ends have to agree on this number.
constexpr uint32_t kLuminanceSize = 256;

}  // namespace

TQ_MatrixCodeLight::TQ_MatrixCodeLight() : glyphImage(LinkKey{u"common_res.dll", kGlyphPictureId}) {
  quadBuffers.push_back(std::make_unique<QuadBuffer>());
}

// ---- stored form ----

void TQ_MatrixCodeLight::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // The fields are read in the order Save writes them. Version 1 records lack the glyph link and
  // those up to version 2 lack the layer; these members then keep what they held.
  glyphSize.LoadRaw(archive);
  density.LoadRaw(archive);
  glitchCount.LoadRaw(archive);
  flicker.LoadRaw(archive);
  backgroundMode.LoadRaw(archive);
  dropMode.LoadRaw(archive);
  glyphColour.LoadRaw(archive);
  brightColour.LoadRaw(archive);
  transparency.LoadNotifying(archive);
  if (version > 1) {
    LinkKey key;
    key.Read(archive);
    glyphImage.SetKey(key);
  }
  if (version > 2) layer.LoadRaw(archive);
  TQ_2D_Light::Load(archive, archive.ReadLevelHeader());
}

bool TQ_MatrixCodeLight::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  glyphSize.Save(archive);
  density.Save(archive);
  glitchCount.Save(archive);
  flicker.Save(archive);
  backgroundMode.Save(archive);
  dropMode.Save(archive);
  glyphColour.Save(archive);
  brightColour.Save(archive);
  transparency.Save(archive);
  WriteImageLink(archive, glyphImage);
  layer.Save(archive);
  return TQ_2D_Light::Save(archive);
}

// ---- device objects ----

void TQ_MatrixCodeLight::CreateDeviceObjects() {
  TQ_2D_Light::CreateDeviceObjects();
  TQ_2D_Light::MapPicture(QuadRect{});
  TQ_DocResManager* document = Document();
  const TextureInfo glyphs = document ? FirstTexture(document->GetTextures(glyphImage.Key())) : TextureInfo{};
  glyphTexture_ = glyphs.texture;
  // Each glyph takes 1 / (H / W + 2) of the strip; a strip without width (or
  // none at all) has no glyphs, and the code is skipped.
  settings.glyphRows = glyphs.texture && glyphs.width > 0 ? int32_t(glyphs.height / glyphs.width) + 2 : 0;
  // The stored values are unsigned, and one above INT32_MAX would turn negative in the cast. Size
  // and density also start at 1: a density of 0 becomes 1 and 250 becomes 100, while a glitch
  // count of 0 stays 0.
  settings.glyphSize = int32_t(std::clamp<uint32_t>(glyphSize.value, 1, INT32_MAX));
  settings.density = int32_t(std::clamp<uint32_t>(density.value, 1, 100));
  settings.glitchCount = int32_t(std::min<uint32_t>(glitchCount.value, INT32_MAX));
  settings.flicker = flicker.value;
  settings.dropMode = dropMode.value;
  BuildLayout();
  ResizeQuadBuffers();
  BuildLuminanceMap();
}

void TQ_MatrixCodeLight::OnResetDevice() {
  TQ_2D_Light::OnResetDevice();
  if (gfx::Device* d = Device()) {
    d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE);
    d->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_MODULATE);
  }
}

void TQ_MatrixCodeLight::SetFitMode(FitMode mode) {
  TQ_2D_Light::SetFitMode(mode);
  // The grid is built anew after the base call, so the code starts again with a fresh cursor, and
  // the buffers follow because the cell count may have changed.
  BuildLayout();
  ResizeQuadBuffers();
}

void TQ_MatrixCodeLight::ReloadPicture() {
  TQ_2D_Light::ReloadPicture();
  BuildLuminanceMap();
  BuildLayout();
  ResizeQuadBuffers();
}

void TQ_MatrixCodeLight::BuildLayout() {
  grid_.reset();
  cursor_ = {};
  // Without glyph rows the grid stays null; HasCode then answers false and ResizeQuadBuffers
  // counts no quads.
  if (settings.glyphRows <= 0) return;
  const DocViewSettings& view = CurrentViewSettings();
  grid_ = std::make_unique<CodeGrid>();
  grid_->Layout(view.pictureWidth, view.pictureHeight, settings.glyphSize, settings.density, settings.glitchCount,
                settings.flicker, settings.dropMode, settings.glyphRows);
}

void TQ_MatrixCodeLight::ResizeQuadBuffers() {
  const int32_t quads = grid_ ? std::min(grid_->CellCount(), kMaxCodeQuads) : 0;
  // Rounds up to whole chunks and keeps at least one. One quad more than kCodeChunkQuads gives two
  // chunks, the second with a single quad; with no quads, InitQuads is skipped for the one that
  // remains.
  const size_t chunks = std::max<size_t>(1, (size_t(quads) + kCodeChunkQuads - 1) / kCodeChunkQuads);
  while (quadBuffers.size() > chunks) quadBuffers.pop_back();
  while (quadBuffers.size() < chunks) quadBuffers.push_back(std::make_unique<QuadBuffer>());
  for (size_t i = 0; i < quadBuffers.size() && quads > 0; ++i) {
    quadBuffers[i]->InitQuads(std::min(quads - kCodeChunkQuads * int32_t(i), kCodeChunkQuads));
  }
  quadCapacity = quads;
  // FillGlyphQuads indexes this list by chunk, so its length has to equal the number of buffers.
  locked_.assign(quadBuffers.size(), nullptr);
}

void TQ_MatrixCodeLight::BuildLuminanceMap() {
  if (backgroundMode.value == 0) {
    luminance.clear();
    return;
  }
  if (backgroundMode.value != 1) return;
  // Zeros go in first, so a failed copy or lock leaves a full-sized black map instead of values
  // from an earlier picture.
  luminance.assign(size_t(kLuminanceSize) * kLuminanceSize, 0.0f);
  // The device has no 24-bit format: the picture is resampled to 32-bit
  // pixels (B, G, R, X in memory) and read four bytes at a time.
  const TextureRef small = CopyTextureResized(GetPictureTexture(), kLuminanceSize, kLuminanceSize,
                                              gfx::D3DFMT_X8R8G8B8);
  gfx::D3DLOCKED_RECT locked;
  if (!small || !small->LockRect(0, &locked, nullptr, gfx::D3DLOCK_READONLY)) return;
  for (uint32_t y = 0; y < kLuminanceSize; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
    for (uint32_t x = 0; x < kLuminanceSize; ++x) {
      const uint8_t* p = row + 4 * x;
      // Weighted sum of red, green and blue, each scaled to 0 to 1: white gives 1, pure red 0.299
      // and pure blue 0.114.
      luminance[y * kLuminanceSize + x] =
          float(p[2]) / 255.0f * 0.299f + float(p[1]) / 255.0f * 0.587f + float(p[0]) / 255.0f * 0.114f;
    }
  }
  small->UnlockRect(0);
}

// ---- frame ----

void TQ_MatrixCodeLight::FillGlyphQuads() {
  camera.Update(frameTime);
  if (!HasCode()) return;
  for (size_t i = 0; i < quadBuffers.size(); ++i) locked_[i] = quadBuffers[i]->vertices.Lock<SpriteVertex>();
  CodeLook look{glyphColour.value, brightColour.value, transparency.result,
                backgroundMode.value == 1 && !luminance.empty() ? luminance.data() : nullptr};
  StepAndFillCode(*grid_, cursor_, quadCapacity, look, locked_);
  for (size_t i = 0; i < quadBuffers.size(); ++i)
    if (locked_[i]) quadBuffers[i]->vertices.Unlock();
}

void TQ_MatrixCodeLight::DrawBackground(int32_t argument) {
  FillGlyphQuads();
  if (backgroundMode.value == 0) {
    TQ_2D_Light::DrawBackground(argument);
  } else if (backgroundMode.value == 1) {
    if (gfx::Device* d = Device()) d->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
  }
  if (layer.value == 0) DrawGlyphBuffers();
}

void TQ_MatrixCodeLight::DrawBorders() {
  if (layer.value == 1) DrawGlyphBuffers();
  Context().DrawBorderBars();
}

void TQ_MatrixCodeLight::DrawGlyphBuffers() {
  gfx::Device* d = Device();
  if (!d || !HasCode()) return;
  RenderContext& context = Context();
  d->SetTextureStageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_MODULATE);
  d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
  context.SetCameraTransforms();
  // The glyphs lie on the picture: no parallax of the object drawn last.
  const Matrix parallax = context.parallax;
  context.parallax = Matrix{};
  context.SetWorldTransform(screenQuad.node.world);
  context.parallax = parallax;
  for (const auto& chunk : quadBuffers) {
    if (!chunk->vertices.buffer || !chunk->indices) continue;
    d->SetTexture(0, glyphTexture_);
    d->SetIndices(chunk->indices);
    d->SetFVF(SpriteVertex::kFvf);
    d->SetStreamSource(0, chunk->vertices.buffer, 0, sizeof(SpriteVertex));
    d->DrawIndexedPrimitive(chunk->primitiveType, 0, 0, uint32_t(std::max(chunk->vertices.vertexCount, 0)), 0,
                            chunk->triangleCount);
  }
  d->SetRenderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
}

void TQ_MatrixCodeLight::DrawScreenTextured(const TexturedQuad& quad) {
  TQ_2D_Light::DrawScreenTextured(quad);
  // DrawGlyphBuffers sets only the colour operation itself, so the alpha operation is put back
  // here for it; modulation is what lets the alpha in the glyph vertices act on the texture's.
  if (gfx::Device* d = Device()) d->SetTextureStageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_MODULATE);
}

bool TQ_MatrixCodeLight::CollectBoundRects(std::vector<RectF>& rects) {
  return AppendPictureBounds(rects);
}

}  // namespace zor
