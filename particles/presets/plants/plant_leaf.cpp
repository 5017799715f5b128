/*
 * Draws each particle of the node's geometry as a textured quad, with an optional blurred glow
 * beneath. LoadResources prepares the pictures and the glow surface; after that Update advances
 * texture and particles, BuildGeometry turns the particles into vertices and Render draws them.
 * BuildGeometry and Render each take one mesh buffer by a running index, and both must advance it
 * even when they then draw nothing, or later nodes would get the wrong buffer. Save and Load carry
 * the settings in one fixed field order.
 */
#include "particles/presets/plants/plant_leaf.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "core/random.h"
#include "particles/presets/plants/plant_effects.h"
#include "particles/presets/plants/plant_mesh.h"
#include "particles/tree/value_transforms.h"
#include "platform/media/texture_filter.h"
#include "player/document/doc_res_manager.h"
#include "player/document/texture_source.h"
#include "player/render/device_effect.h"
#include "player/render/draw_bounds.h"
#include "player/render/render_effect.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

constexpr float kDegrees = 0.017453292f;
// BlendTechnique indexes this by 2 x mode + premultiplied flag, so the order counts: a
// premultiplied picture in mode 0 takes entry 1, in mode 1 entry 3.
constexpr std::string_view kBlendTechniques[4] = {"BlendNormal", "BlendNormal_AlphaPM", "BlendSum", "BlendSum"};

// The negated test sends NaN to 0 together with zero and negatives, as converting NaN to an
// integer is undefined. 254.9 gives 254 and 300 gives 255.
uint32_t TruncatedByte(float x) { return !(x > 0) ? 0 : x >= 255 ? 255 : uint32_t(x); }

// Most particles are neither turned nor scaled: their corners skip the products.
bool IsIdentity(const Matrix& m) {
  // The comparison is exact: a matrix that is off by rounding just takes the full product.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

}  // namespace

uint32_t PackPlantColour(float alpha, const Vec3& rgb) {
  // Alpha lands in the top byte, then red, green and blue: alpha 127.5 with colour (255, 0, 0)
  // gives 0x7FFF0000.
  return TruncatedByte(alpha) << 24 | TruncatedByte(rgb.x) << 16 | TruncatedByte(rgb.y) << 8 | TruncatedByte(rgb.z);
}

ZOR_PSTree_Leaf::ZOR_PSTree_Leaf(TQ_SafePtr<ZOR_PtclSys_Geometry> geometry)
    : ZOR_PSTree_Node(std::move(geometry)), blurEffectLink(LinkKey{u"common_res.dll", kBlurEffectId}) {
  growth.jitter.base.scale = 0.01f;
  growth.jitter.base.SetValue(100);
  growth.jitter.base.Recompute();
  texture.speed.scale = 0.01f;
  texture.speed.SetValue(100);
  texture.speed.Recompute();
}

ZOR_PSTree_Leaf::~ZOR_PSTree_Leaf() = default;

// ---- resources ----

void ZOR_PSTree_Leaf::LoadResources() {
  // Cleared first so that loading again does not leave the listener connected twice.
  callbacks.Clear();
  callbacks.Connect(&ZOR_PSTree_Leaf::OnTextureChanged, &texture);
  OnTextureChanged();
  // Dropped before the mode is tested, so a leaf whose glow was switched off keeps no old surface.
  glow.reset();
  if (glowMode.value <= kNoGlow) return;
  glow = std::make_unique<ZOR_BlurSurface>();
  glow->amount.value = glowBlurAmount.value;
  // Without a view size yet the blur sizes itself on the first resize.
  if (glow->ResizeToScreen()) {
    viewWidth = glow->viewWidth;
    viewHeight = glow->viewHeight;
  }
  // Without a document or a blur effect the surface stays without its effect, and CanDrawGlow then
  // answers false.
  if (TQ_DocResManager* document = CurrentDocument())
    if (std::shared_ptr<Effect> blur = document->GetEffect(blurEffectLink.Key(), kBlurEffectFamily))
      glow->effect = std::make_shared<DeviceEffect>(std::move(blur));
}

void ZOR_PSTree_Leaf::OnTextureChanged() {
  texture.LoadFrames(tex_filter::kNone);
  // The tree's sum adds the picture by its alpha: every technique of the
  // tree effect takes premultiplied pictures.
  texture.PremultiplyOnce();
  uint32_t columns = 1, rows = 1;
  AtlasGrid(columns, rows);
  if (!geometry) return;
  geometry->atlasColumns = int32_t(columns);
  geometry->atlasRows = int32_t(rows);
  // Living particles hold cells of the previous grid, so each one is given a cell of the new grid.
  for (const TQ_SafePtr<PtclSysParticle>& p : geometry->particles) DrawAtlasCell(*p, int32_t(columns), int32_t(rows));
}

void ZOR_PSTree_Leaf::AtlasGrid(uint32_t& columns, uint32_t& rows) const {
  const ZOR_TextureSRC* source = texture.value.Get();
  // A stored grid of 0 (or one past int) would divide by nothing or wrap.
  columns = source ? std::clamp<uint32_t>(source->columns, 1, INT32_MAX) : 1;
  rows = source ? std::clamp<uint32_t>(source->rows, 1, INT32_MAX) : 1;
}

void ZOR_PSTree_Leaf::FirstPicture(float& u, float& v, float& aspect) const {
  u = v = aspect = 1.0f;
  if (texture.entries.empty()) return;
  const FrameTextureSet& first = texture.entries.front();
  u = first.uScale;
  v = first.vScale;
  aspect = first.aspect;
}

TextureRef ZOR_PSTree_Leaf::FrameTexture() const {
  return texture.entries.empty() ? nullptr : texture.entries.front().Current();
}

// ---- growth ----

void ZOR_PSTree_Leaf::GiveColour(PtclSysParticle& particle) {
  AttachTransform<PtclTr_Color>(particle, colours, RandUnit());
}

void ZOR_PSTree_Leaf::SpawnAt(const TQ_SafePtr<PtclSysParticle>& particle) {
  if (!geometry) return;
  for (const TQ_SafePtr<PtclSysParticle>& p : geometry->CreateParticles(particle)) GiveColour(*p);
}

uint32_t ZOR_PSTree_Leaf::Update(float dt, const ParticleList&) {
  texture.Update(dt);
  if (geometry) UpdateParticleList(*geometry, dt);
  return 1;
}

void ZOR_PSTree_Leaf::BuildGeometry(ZOR_PtclSys_Mesh& mesh, uint32_t& index) {
  PlantMeshBuffer* buffer = mesh.Buffer(index++);
  if (!buffer) return;
  const ParticleList& particles = Particles();
  // This comes before the empty test so that a node whose particles are all gone also drops the
  // quads of the last frame.
  const std::span<SpriteVertex> out = buffer->WriteQuads(uint32_t(particles.size()));
  if (particles.empty()) return;
  float pictureU, pictureV, aspect;
  FirstPicture(pictureU, pictureV, aspect);
  uint32_t columns, rows;
  AtlasGrid(columns, rows);
  const float size = float(spriteSize.value);
  // Aspect is height over width, here converted from the whole picture to one cell: 4 columns, 2
  // rows and an aspect of 0.5 give 4 x 0.5 / 2 = 1, a square sprite.
  const float cellAspect = float(columns) * aspect / float(rows);
  const float hw = size / 2, hh = size * cellAspect / 2;
  const float angle = float(direction.value % 360) * kDegrees;
  // corner x (T x R x Scale(g, 1, 1) x R') = corner x (T x R x R') + (g - 1)
  // x corner x stretch: only the growth changes from particle to particle,
  // so each corner's two parts are found once a frame.
  const Matrix tr = MatrixTranslation(-size * pivotX.result, -size * cellAspect * pivotY.result, 0) *
                    MatrixRotationZ(angle);
  // The turn back cancels the first turn, so base is only the pivot shift and the direction
  // matters only when growth differs from 1, as the axis of the stretch. With size 32,
  // pivotX.result 0.5 and angle 0 the corners span x from -32 to 0; growth 2 makes that -64 to 0,
  // and the edge at the pivot stays put.
  const Matrix back = MatrixRotationZ(-angle);
  const Matrix base = tr * back;
  Matrix stretch;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) stretch.m[r][c] = tr.m[r][0] * back.m[0][c];
  const Vec3 corners[4] = {{-hw, hh, 0}, {-hw, -hh, 0}, {hw, hh, 0}, {hw, -hh, 0}};
  Vec3 fixed[4], grown[4];
  for (int j = 0; j < 4; ++j) {
    fixed[j] = Vec3TransformCoord(corners[j], base);
    // The last column of stretch is zero, so a coordinate transform would divide by a w of 0. The
    // corner is transformed as a direction instead and the translation row added by hand.
    grown[j] = Vec3TransformNormal(corners[j], stretch) + Vec3{stretch.m[3][0], stretch.m[3][1], stretch.m[3][2]};
  }
  const float value = growth.jitter.base.result, spread = growth.jitter.spread.result;
  const float alphaByte = AlphaByte();
  // In the order of the corners: left top, left bottom, right top, right bottom, with v at its
  // full extent on the +y side. A flip mirrors within the picture's extent, not within 0 to 1,
  // because the picture may fill only part of its texture.
  float us[4] = {0, 0, pictureU, pictureU}, vs[4] = {pictureV, 0, pictureV, 0};
  if (flipHorizontal.value != 0)
    for (float& u : us) u = pictureU - u;
  if (flipVertical.value != 0)
    for (float& v : vs) v = pictureV - v;
  for (size_t k = 0; k < particles.size(); ++k) {
    const PtclSysParticle& p = *particles[k];
    const float alpha = std::min(1.0f, p.GetWorldAlpha()) * alphaByte;
    // The random factor runs from spread up to 1 and is drawn anew for each particle at each
    // build: a draw of 0.5 with spread 0.25 gives 0.5 x 0.75 + 0.25 = 0.625. At spread 1 the size
    // follows the graph alone.
    const float g = growth.graph.EvaluateFresh(p.life) * value * (RandUnit() * (1 - spread) + spread);
    const bool turned = !IsIdentity(p.deformation) || !IsIdentity(p.rotation);
    const Matrix own = turned ? MatrixMultiply(p.deformation, p.rotation) : Matrix{};
    const bool scaled = !IsIdentity(p.sizeMatrix);
    const Vec3 at = p.GetWorldPosition();
    const uint32_t colour = PackPlantColour(alpha, p.colour);
    SpriteVertex* quad = &out[4 * k];
    for (int j = 0; j < 4; ++j) {
      const Vec3 local = fixed[j] + grown[j] * (g - 1);
      Vec3 world = (turned ? Vec3TransformCoord(local, own) : local) + at;
      // Applied after the position is added, so the size matrix moves the particle's place as well
      // as scaling its sprite.
      if (scaled) world = Vec3TransformCoord(world, p.sizeMatrix);
      // The cell holds a scale in its first two entries and an offset in the last two: u = 1 with
      // scale 0.25 and offset 0.5 samples at 0.75.
      quad[j] = {world.x, world.y, world.z, colour, p.pictureCell[0] * us[j] + p.pictureCell[2],
                 p.pictureCell[1] * vs[j] + p.pictureCell[3]};
    }
  }
}

// ---- drawing ----

std::string_view ZOR_PSTree_Leaf::BlendTechnique() const {
  const ZOR_TextureSRC* source = texture.value.Get();
  const int32_t mode = blendMode.value == 1 ? 1 : 0;
  return kBlendTechniques[2 * mode + (source && source->premultiplied ? 1 : 0)];
}

void ZOR_PSTree_Leaf::PrepareAhead() {
  if (CanDrawGlow()) glow->PreLoad();
}

bool ZOR_PSTree_Leaf::CanDrawGlow() const {
  if (glowMode.value <= kNoGlow || !tree_effect_ || !glow || !glow->effect || !FrameTexture()) return false;
  if (glow->IsReady()) return true;
  // A surface that could not be sized at load is tried again here, so even this const query may
  // create the glow's targets.
  return glow->ResizeToScreen() && glow->IsReady();
}

// The mesh sums this in NeedsPass and Render asks it again before switching, so the passes
// announced and the passes taken follow one test.
int32_t ZOR_PSTree_Leaf::ExtraPassCount() const { return glowMode.value == kScreenGlow && CanDrawGlow() ? 1 : 0; }

void ZOR_PSTree_Leaf::Render(ZOR_PtclSys_Mesh& mesh, uint32_t& index, const std::shared_ptr<RenderEffect>& effect,
                             TQ_2D_Light& renderer, int32_t& passCounter) {
  const bool pass = ExtraPassCount() != 0;
  PlantMeshBuffer* buffer = mesh.Buffer(index++);
  if (!buffer || !effect) return;
  const TextureRef frame = FrameTexture();
  if (!frame) return;
  if (pass) renderer.SwitchPass(passCounter, false);
  // The glow goes first so that the sprites lie on top of it.
  if (CanDrawGlow()) RenderGlow(*buffer, *effect, renderer);
  // RenderGlow leaves its blurred target bound as Texture0, so the picture must be bound again
  // before the sprites are drawn.
  effect->SetTexture("Texture0", frame);
  buffer->Draw(renderer, *effect, BlendTechnique());
}

void ZOR_PSTree_Leaf::RenderGlow(const PlantMeshBuffer& buffer, RenderEffect& effect, TQ_2D_Light& renderer) {
  effect.SetTexture("Texture0", FrameTexture());
  glow->Begin(renderer);
  // With the technique the effect has selected: the glow takes the shape
  // of the last drawing.
  buffer.Draw(renderer, effect, {}, true);
  // The drawn rectangle tells the blur which pixels the silhouette can have touched.
  const std::optional<gfx::D3DRECT> blurred =
      glow->Apply(renderer, std::clamp(glowPasses.value, 0, kMaxGlowPasses), buffer.DrawnRect(renderer));
  effect.SetTexture("Texture0", glow->targetA);
  const uint32_t c = glowColour.value;
  // Red sits in the low byte, unlike in the vertex colours: 0x0000FF gives (1, 0, 0).
  const float rgb[3] = {float(c & 0xFF) / 255, float(c >> 8 & 0xFF) / 255, float(c >> 16 & 0xFF) / 255};
  effect.SetFloatArray("GlowColor", rgb, 3);
  effect.SetFloat("GlowBrightness", glowBrightness.result);
  const bool screen = glowMode.value > kNormalGlow;
  if (screen) effect.SetTexture("Background", renderer.GetCurrentTarget());
  effect.SetTechnique(screen ? "DrawGlowScreen" : "DrawGlowNormal");
  // The normal glow adds its alpha too: where the glow is clear it still writes.
  const gfx::ScopedDrawBounds bounds = GlowCompositeBounds(renderer, blurred, glow->blurWidth, glow->blurHeight, true);
  renderer.DrawTexStrip(renderer.GetScreenQuad(), &effect);
  // The screen glow wrote the whole target: what follows blends over it.
  if (screen) renderer.passState &= ~uint32_t(TQ_2D_Light::PassFreshTarget);
}

// ---- stored form ----

bool ZOR_PSTree_Leaf::Save(TQ_IOF_Archive& archive) const {
  // Load reads the fields back in exactly this order, with the node's own level last. A new field
  // needs a higher version and a matching test in Load.
  archive.WriteLevelHeader(ZOR_PSTree_Leaf::kStoredName, ZOR_PSTree_Leaf::kVersion);
  WriteFileLink(archive, blurEffectLink);
  texture.Save(archive);
  archive.Write(flipVertical.value);
  archive.Write(flipHorizontal.value);
  archive.Write(spriteSize.value);
  colours.Save(archive);
  archive.Write(blendMode.value);
  archive.Write(glowMode.value);
  archive.Write(glowBlurAmount.value);
  archive.Write(glowColour.value);
  archive.Write(glowBrightness.value);
  archive.Write(glowPasses.value);
  growth.Save(archive);
  archive.Write(direction.value);
  archive.Write(pivotX.value);
  archive.Write(pivotY.value);
  return ZOR_PSTree_Node::Save(archive);
}

void ZOR_PSTree_Leaf::Load(TQ_IOF_Archive& archive, uint32_t version) {
  ReadFileLink(archive, blurEffectLink);
  if (version >= 2) {
    texture.Load(archive);
  } else {
    // The old form is turned into a texture source; speed and direction follow it as separate
    // fields and must be read even so, to keep the archive in step.
    TQ_NamedFileLinkData named;
    named.Load(archive);
    TQ_SafePtr<ZOR_TextureSRC> source(new ZOR_ResIDTex);
    source->CopyFrom(named);
    texture.AssignValue(source);
    texture.speed.LoadNotifying(archive);
    texture.direction.LoadRaw(archive);
  }
  flipVertical.LoadRaw(archive);
  flipHorizontal.LoadRaw(archive);
  spriteSize.LoadRaw(archive);
  colours.Load(archive);
  blendMode.LoadRaw(archive);
  glowMode.LoadRaw(archive);
  glowBlurAmount.LoadRaw(archive);
  glowColour.LoadRaw(archive);
  glowBrightness.LoadNotifying(archive);
  glowPasses.LoadRaw(archive);
  if (version >= 3) {
    // Version 3 stored only the jitter, so the growth graph keeps what it had; before version 3
    // growth and direction are left untouched.
    if (version >= 4)
      growth.Load(archive);
    else
      growth.jitter.Load(archive);
    direction.LoadRaw(archive);
    direction.Recompute();
  }
  if (version >= 5) {
    pivotX.LoadNotifying(archive);
    pivotY.LoadNotifying(archive);
  } else {
    // Older files hold no pivots, so they get the 50 that a new leaf starts with.
    pivotX.SetValue(50);
    pivotY.SetValue(50);
  }
  LoadNodeLevel(archive);
}

}  // namespace zor
