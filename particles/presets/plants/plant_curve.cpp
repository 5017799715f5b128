/*
 * Turns chains of particles into textured strokes and can lay a blurred glow inside them. The
 * selected physics keeps stripes, each with an owner particle for the look and a chain for the
 * shape. BuildGeometry takes the stripes one by one: Outline measures the chain and finds its
 * normals, then AppendStrip cuts it to the visible range and adds vertices and indices. The two
 * share outline_, which is overwritten for each stripe, so they must run as a pair. Render draws
 * the mesh as a leaf does and then, if asked for, redraws it as the mask of the glow.
 */
#include "particles/presets/plants/plant_curve.h"

#include <algorithm>
#include <cmath>

#include "core/io/archive.h"
#include "core/math/matrix.h"
#include "core/math/transform.h"
#include "particles/presets/plants/plant_effects.h"
#include "particles/presets/plants/plant_mesh.h"
#include "particles/tree/fractal_curve.h"
#include "particles/tree/line_mesh.h"
#include "particles/tree/node.h"
#include "player/device/render_targets.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/draw_bounds.h"
#include "player/render/render_effect.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

// a / b, or 0 where b is 0: a profile of no length has nothing to scale by.
float Ratio(float a, float b) { return b != 0 ? a / b : 0.0f; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

ZOR_PSTree_Curve::ZOR_PSTree_Curve() : innerGlowLink(LinkKey{u"common_res.dll", kBlurEffectId}) {
  innerGlowColour.colour.value = 0;
  // A new node starts with a fractal physics, so it has one to use before Load or when Load finds
  // none that fits.
  selector.Set(kFractalKey, TQ_SafePtr<ZOR_PtclSys_Physics>(new ZOR_PtclSysPhys_FractalCurv));
  SelectPhysics();
}

// Gives null when nothing is stored under the key or the object is of another family, which is why
// the callers test physics. It has to run again after each selector.Set, or physics would still
// refer to the earlier choice.
void ZOR_PSTree_Curve::SelectPhysics() { physics = dynamic_cast<ZOR_PtclSysPhys_Curves*>(selector.Selected()); }

// ---- growth ----

void ZOR_PSTree_Curve::SpawnFrom(const ParticleList& particles) {
  if (!physics) return;
  ParticleBudget budget;
  budget.live = physics->LiveCount();
  uint32_t columns, rows;
  AtlasGrid(columns, rows);
  for (const TQ_SafePtr<PtclSysParticle>& owner : physics->CreateParticles(&particles, budget)) {
    // Colour and atlas cell go to the owner alone, because AppendStrip reads both from there for
    // the whole stroke.
    GiveColour(*owner);
    DrawAtlasCell(*owner, int32_t(columns), int32_t(rows));
  }
}

uint32_t ZOR_PSTree_Curve::Update(float dt, const ParticleList&) {
  if (physics) {
    ParticleBudget budget;
    budget.live = physics->LiveCount();
    physics->Step(nullptr, dt, budget);
  }
  return 1;
}

void ZOR_PSTree_Curve::KillParticles() {
  if (!physics) return;
  for (StripeEntry& stripe : physics->stripes) {
    if (!stripe.owner) continue;
    // The stripes and their owners stay, with the colour and atlas cell they were given; only the
    // starting point and the chain are made anew. Reset is the one that removes them.
    stripe.owner->transforms.clear();
    physics->InitLinePoint(*stripe.owner);
    stripe.chain = physics->GenerateStripe(*stripe.owner);
  }
}

void ZOR_PSTree_Curve::Reset() {
  if (physics) physics->KillAll();
  // The source's particles are made only for a curve under the root and are
  // never stepped: without this they would pile up restart after restart.
  ZOR_PSTree_Node::Reset();
}

void ZOR_PSTree_Curve::OnTextureChanged() {
  ZOR_PSTree_Leaf::OnTextureChanged();
  if (!physics) return;
  // A new texture can have another grid, so cells drawn for the old one are drawn again for the
  // existing owners too.
  uint32_t columns, rows;
  AtlasGrid(columns, rows);
  for (const StripeEntry& stripe : physics->stripes)
    if (stripe.owner) DrawAtlasCell(*stripe.owner, int32_t(columns), int32_t(rows));
}

void ZOR_PSTree_Curve::LoadResources() {
  ZOR_PSTree_Leaf::LoadResources();
  // Dropped before the amount is checked, so that turning the glow off also lets go of the old
  // effect. If the blur effect is not found, the object stays without one and InnerGlowReady keeps
  // the glow from being drawn.
  innerGlow.reset();
  if (innerGlowAmount.value == 0) return;
  innerGlow = std::make_unique<ZOR_InnerGlowEffect>();
  innerGlow->amount.value = innerGlowAmount.value;
  innerGlow->ResizeToScreen();
  if (TQ_DocResManager* document = CurrentDocument())
    if (std::shared_ptr<Effect> found = document->GetEffect(innerGlowLink.Key(), kBlurEffectFamily))
      innerGlow->effect = std::make_shared<DeviceEffect>(std::move(found));
}

// ---- geometry ----

float ZOR_PSTree_Curve::ProfileAt(const ZOR_CustomGraph* graphs, float u, float length) const {
  // Splits the stroke into start, body and end, each with its own graph. With length 100, start 20
  // and end 30 the body is 50: u = 0.1 reads the start graph at 0.5, u = 0.6 the body graph at 40
  // / 50 = 0.8, and u = 0.85 the end graph at 15 / 30 = 0.5.
  const float s = length * u;
  const float start = float(startLength.value), end = float(endLength.value);
  const float body = length - end - start;
  // With length 100, start 60 and end 80 the body is -40. At s = 50 the start graph is read at 50
  // / 60 and the end graph at 30 / 80, and the two are multiplied.
  if (body <= 0)  // start and end overlap
    return graphs[kStart].EvaluateFresh(Ratio(s, start)) * graphs[kEnd].EvaluateFresh(Ratio(s - start - body, end));
  if (s < start) return graphs[kStart].EvaluateFresh(Ratio(s, start));
  if (s - start <= body) return graphs[kBody].EvaluateFresh(Ratio(s - start, body));
  return graphs[kEnd].EvaluateFresh(Ratio(s - start - body, end));
}

void ZOR_PSTree_Curve::Outline(const ParticleList& chain) {
  outline_.clear();
  for (const TQ_SafePtr<PtclSysParticle>& p : chain) {
    const Vec3 at = p->GetWorldPosition();
    // A point on top of the one before has no normal of its own.
    if (!Finite(at) || (!outline_.empty() && Same(at, outline_.back().position))) continue;
    outline_.push_back({at, {}, {}, {}, 0.0f, true});
  }
  const size_t n = outline_.size();
  if (n < 2) return;
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vec3 d = outline_[i + 1].position - outline_[i].position;
    const float length = Vec3Length(d);
    // The segment turned by a quarter and scaled to unit length: d = (3, 4) gives (0.8, -0.6). It
    // serves as the outgoing normal of one point and the incoming normal of the next.
    const Vec3 normal = std::isfinite(length) ? Vec3{d.y, -d.x, 0} / length : Vec3{};
    outline_[i].out = normal;
    outline_[i + 1].in = normal;
    outline_[i + 1].u = outline_[i].u + (std::isfinite(length) ? length : 0.0f);
  }
  // Stretched, the stroke covers u from 0 to 1 whatever its length: 0, 2, 4 become 0, 0.5, 1.
  // Otherwise u stays in the chain's own units, and the visible range is compared with those.
  if (stretch.value != 0 && outline_.back().u > 0)
    for (OutlinePoint& p : outline_) p.u /= outline_.back().u;
  // The last division leaves the last u at exactly 1.
  outline_.front().in = outline_.front().out;
  outline_.front().side = -outline_.front().in;
  outline_.back().out = outline_.back().in;
  outline_.back().side = -outline_.back().in;
  for (size_t i = 1; i + 1 < n; ++i) {
    OutlinePoint& p = outline_[i];
    const Vec3 a = outline_[i - 1].position, c = outline_[i + 1].position;
    Vec3 cross;
    // Where the two neighbouring segments, each shifted by its normal, cross at a corner, side is
    // the vector from that crossing back to the point. For a = (0, 0), p = (1, 0), c = (1, 1) the
    // crossing is (2, -1) and side is (-1, 1), towards the inside of the bend. Equal normals have
    // no crossing, so the plain opposite is used.
    if (!Same(p.in, p.out) && IntersectLines2D(a + p.in, p.position + p.in, p.position + p.out, c + p.out, cross))
      p.side = {p.position.x - cross.x, p.position.y - cross.y, 0};
    else
      p.side = -p.in;
    // The sign tells which way the path bends. The corner above gives 1 and is kept; with c = (1,
    // -1) it gives -1, and the vectors are flipped so that in and out lie on the outer side and
    // side on the inner one. The cleared flag lets AppendStrip undo the swap in the picture and
    // the triangles.
    const float turn = (c.y - a.y) * (p.position.x - a.x) - (p.position.y - a.y) * (c.x - a.x);
    if (turn < 0) {
      p.in = -p.in;
      p.out = -p.out;
      p.side = -p.side;
      p.flag = false;
    }
  }
}

void ZOR_PSTree_Curve::AppendStrip(const PtclSysParticle& owner, PlantMeshBuffer& buffer) {
  const size_t n = outline_.size();
  if (n < 2) return;
  const float kw = owner.lineValues[0], kl = owner.lineValues[1];
  const float from = owner.lineValues[2], to = owner.lineValues[3];
  // b moved along the segment from a so that its u is `target`.
  auto moved = [](const OutlinePoint& a, OutlinePoint b, float target) {
    // Between u = 0.2 and u = 0.4 a target of 0.3 gives t = 0.5, the middle of the segment.
    // Normals and flag are those of b.
    const float t = Ratio(target - a.u, b.u - a.u);
    b.position = a.position + (b.position - a.position) * t;
    b.u = target;
    return b;
  };
  taken_.clear();
  size_t k = 0;
  while (k < n && outline_[k].u < from) ++k;
  if (k == n) return;  // the visible part starts past the stroke
  for (size_t j = k; j < n; ++j) {
    OutlinePoint p = j == k && k > 0 ? moved(outline_[k - 1], outline_[k], from) : outline_[j];
    if (p.u > to) {
      // A visible end before the stroke's first point leaves nothing to move towards.
      if (j == 0) return;
      taken_.push_back(moved(outline_[j - 1], p, to));
      break;
    }
    taken_.push_back(p);
  }
  // The first term is widened so that the sum of three 32-bit lengths cannot wrap.
  const float length = float(uint64_t(bodyLength.value) + endLength.value + startLength.value) * kl;
  const float px = pivotX.result + 0.5f;
  float pictureU, pictureV, aspect;
  FirstPicture(pictureU, pictureV, aspect);
  uint32_t columns, rows;
  AtlasGrid(columns, rows);
  // The stroke length that one repeat of the picture covers. With 4 columns, 2 rows, aspect 1,
  // width 10 and kw 1 it is 20, so a stroke of length 100 ends at v = 5.
  const float tile = float(columns) * aspect / float(rows) * float(width.value) * kw;
  const Matrix own = MatrixMultiply(owner.deformation, owner.rotation);
  const Vec3 at = owner.GetWorldPosition();
  const float ownerAlpha = std::min(1.0f, owner.GetWorldAlpha());
  const float alphaByte = AlphaByte();
  const float su = owner.pictureCell[0] * pictureU, ou = owner.pictureCell[2];
  const uint32_t first = uint32_t(buffer.vertices.size());
  for (const OutlinePoint& p : taken_) {
    const Vec3 m{(p.position.x - px) * length, p.position.y * length, p.position.z * length};
    const float hw = ProfileAt(widthProfile, p.u, length) * float(width.value) * kw * 0.5f;
    // Four vertices per point: the inner corner, the centre, and the outer ends of the segments
    // before and after. The index pattern below depends on this order.
    const Vec3 corners[4] = {m + p.side * hw, m, m + p.in * hw, m + p.out * hw};
    float ua = ou, ub = su + ou;
    // On a flipped point the inner corner lies on the other edge of the stroke, so the picture's
    // edges change places with it.
    if (!p.flag) std::swap(ua, ub);
    const float us[4] = {ua, su / 2 + ou, ub, ub};
    const float v = Ratio(p.u * length, tile);
    const float alpha = std::min(1.0f, ProfileAt(alphaProfile, p.u, length) * ownerAlpha) * alphaByte;
    const uint32_t colour = PackPlantColour(alpha, owner.colour);
    for (int j = 0; j < 4; ++j) {
      // The owner's deformation and rotation come before its position is added; the size matrix
      // comes last and so acts on the position too.
      const Vec3 w = Vec3TransformCoord(Vec3TransformCoord(corners[j], own) + at, owner.sizeMatrix);
      buffer.vertices.push_back({w.x, w.y, w.z, colour, us[j], v});
    }
  }
  for (size_t j = 0; j + 1 < taken_.size(); ++j) {
    const uint32_t b = first + uint32_t(4 * j);
    // Points with equal flags join side to side and outer to outer. With different flags the inner
    // corner has changed edges, so side joins the next point's in vertex (b + 6) and out joins its
    // side vertex (b + 4). The fifth triangle fills the wedge at the next point between in, centre
    // and out.
    const uint32_t e = taken_[j].flag == taken_[j + 1].flag ? 1 : 0, ne = 1 - e;
    const uint32_t triangles[15] = {b,     b + 4 + 2 * ne, b + 5,         b,     b + 1, b + 5, b + 1, b + 5,
                                    b + 4 + 2 * e, b + 1, b + 3, b + 4 + 2 * e, b + 6, b + 5, b + 7};
    buffer.indices.insert(buffer.indices.end(), std::begin(triangles), std::end(triangles));
  }
}

void ZOR_PSTree_Curve::BuildGeometry(ZOR_PtclSys_Mesh& mesh, uint32_t& index) {
  PlantMeshBuffer* buffer = mesh.Buffer(index++);
  if (!buffer) return;
  buffer->StartMesh();
  if (!physics) return;
  for (const StripeEntry& stripe : physics->stripes) {
    if (!stripe.owner || !stripe.chain) continue;
    Outline(stripe.chain->particles);
    AppendStrip(*stripe.owner, *buffer);
  }
}

// ---- drawing ----

void ZOR_PSTree_Curve::Render(ZOR_PtclSys_Mesh& mesh, uint32_t& index, const std::shared_ptr<RenderEffect>& effect,
                              TQ_2D_Light& renderer, int32_t& passCounter) {
  // Kept because the leaf's Render takes index by reference and can move it on, while the glow
  // needs this same buffer.
  const uint32_t mine = index;
  ZOR_PSTree_Leaf::Render(mesh, index, effect, renderer, passCounter);
  const PlantMeshBuffer* buffer = mesh.Buffer(mine);
  if (innerGlowAmount.value > 0 && buffer && !buffer->Empty() && effect && FrameTexture())
    RenderInnerGlow(*buffer, *effect, renderer);
}

namespace {

// Rounds up: 1024 over 300 gives 4. b must not be 0, which the caller checks first.
uint32_t CeilRatio(uint32_t a, uint32_t b) { return (a + b - 1) / b; }

}  // namespace

bool ZOR_PSTree_Curve::InnerGlowReady() {
  ZOR_InnerGlowEffect* glowing = innerGlow.get();
  if (!glowing || !glowing->effect) return false;
  // Targets that are ready are reused; otherwise one resize is tried and the result checked again.
  if (glowing->glowTarget && glowing->IsReady()) return true;
  return glowing->ResizeToScreen() && glowing->glowTarget && glowing->IsReady();
}

void ZOR_PSTree_Curve::PrepareAhead() {
  ZOR_PSTree_Leaf::PrepareAhead();
  if (innerGlowAmount.value > 0 && FrameTexture() && InnerGlowReady()) innerGlow->PreLoad();
}

void ZOR_PSTree_Curve::RenderInnerGlow(const PlantMeshBuffer& buffer, RenderEffect& treeEffect,
                                       TQ_2D_Light& renderer) {
  if (!InnerGlowReady()) return;
  ZOR_InnerGlowEffect* glowing = innerGlow.get();
  RenderEffect& effect = *glowing->effect;
  const Vec2 target = renderer.Context().sourceSize;
  const int32_t targetWidth = int32_t(std::max(target.x, 0.0f)), targetHeight = int32_t(std::max(target.y, 0.0f));
  const int32_t blurWidth = int32_t(glowing->blurWidth), blurHeight = int32_t(glowing->blurHeight);
  // The silhouette, with the technique the tree effect has selected.
  SaveDeviceTarget(glowing->savedTarget, glowing->savedDepth);
  RenderIntoTexture(glowing->glowTarget);
  renderer.PushView(targetWidth, targetHeight, FitTarget);
  ClearTarget(0x00000000);
  buffer.Draw(renderer, treeEffect, {}, true);
  const std::optional<gfx::D3DRECT> silhouette = buffer.DrawnRect(renderer);
  renderer.PopView();
  // The glow shows only within the silhouette: the blur is needed there (a
  // mask texel further for the filtered read, and one for rounding) and so,
  // by its reach, is its source.
  std::optional<gfx::D3DRECT> needed;
  if (silhouette && targetWidth > 0 && targetHeight > 0) {
    const auto scaled = [](int32_t v, int32_t from, uint32_t to) { return int32_t(int64_t(v) * to / from); };
    // A silhouette from 100 to 200 in a target 1000 wide maps to 50 to 101 in a blur 500 wide; the
    // 1 makes up for rounding down. The margin here is 2 + 1 = 3 texels.
    needed = GrowRect({scaled(silhouette->x1, targetWidth, glowing->blurWidth),
                       scaled(silhouette->y1, targetHeight, glowing->blurHeight),
                       scaled(silhouette->x2, targetWidth, glowing->blurWidth) + 1,
                       scaled(silhouette->y2, targetHeight, glowing->blurHeight) + 1},
                      2 + int32_t(std::max(CeilRatio(glowing->blurWidth, uint32_t(targetWidth)),
                                           CeilRatio(glowing->blurHeight, uint32_t(targetHeight)))),
                      glowing->blurWidth, glowing->blurHeight);
  }
  // The silhouette becomes the blur's source.
  RenderIntoTexture(glowing->targetA);
  renderer.PushView(blurWidth, blurHeight, FitTarget);
  ClearTarget(0x00000000);
  effect.SetTexture("Texture", glowing->glowTarget);
  effect.SetTechnique("InnerGlowFirstStep");
  {
    // The inner block ends these bounds before the blur passes, which set their own region.
    // Without a known silhouette the whole source is drawn.
    const gfx::ScopedDrawBounds source(
        renderer.Device(), needed ? std::optional(glowing->NeededSource(kInnerGlowPasses, *needed)) : std::nullopt);
    renderer.DrawTexStrip(renderer.GetScreenQuad(), &effect);
  }
  renderer.PopView();
  renderer.PushView(blurWidth, blurHeight, FitTarget);
  if (needed)
    glowing->ApplyWithin(renderer, kInnerGlowPasses, *needed);
  else
    glowing->Apply(renderer, kInnerGlowPasses);
  // The blurred silhouette, coloured, laid back inside the silhouette.
  effect.SetTexture("Mask", glowing->glowTarget);
  effect.SetTexture("Texture", glowing->targetA);
  effect.SetFloat("TexW", float(targetWidth));
  effect.SetFloat("TexH", float(targetHeight));
  const uint32_t c = innerGlowColour.colour.value;
  // The lowest byte comes first: 0xFF8000 gives 0, 128 / 255 and 1. Alpha comes from the separate
  // transparency, not from the top byte.
  const float rgba[4] = {float(c & 0xFF) / 255, float(c >> 8 & 0xFF) / 255, float(c >> 16 & 0xFF) / 255,
                         float(innerGlowColour.transparency.Alpha()) / 255};
  effect.SetFloatArray("Color", rgba, 4);
  effect.SetTechnique("MaskedNormalEffect");
  // Beyond the silhouette the mask is clear and the glow adds nothing.
  const gfx::ScopedDrawBounds bounds =
      GlowCompositeBounds(renderer, silhouette, uint32_t(targetWidth), uint32_t(targetHeight), false);
  renderer.DrawTexStrip(renderer.GetScreenQuad(), &effect);
}

// ---- stored form ----

bool ZOR_PSTree_Curve::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(selector.key.value);
  // Only the physics in use is stored; others held under different keys are not written.
  SaveItemOr(archive, selector.Selected(), ZOR_PtclSysPhys_FractalCurv::kStoredName);
  archive.Write(bodyLength.value);
  archive.Write(endLength.value);
  archive.Write(startLength.value);
  for (const ZOR_CustomGraph& g : widthProfile) g.Save(archive);
  for (const ZOR_CustomGraph& g : alphaProfile) g.Save(archive);
  archive.Write(width.value);
  archive.Write(stretch.value);
  archive.Write(innerGlowAmount.value);
  archive.Write(innerGlowColour.colour.value);
  archive.Write(innerGlowColour.transparency.value);
  return ZOR_PSTree_Leaf::Save(archive);
}

void ZOR_PSTree_Curve::Load(TQ_IOF_Archive& archive, uint32_t version) {
  // Each version adds fields: 2 the key and the width, 3 the stretch, 4 the inner glow. What an
  // older archive lacks is not read and keeps its present value.
  int32_t key = kFractalKey;
  if (version >= 2) archive.Read(key);
  // A physics of another family is dropped: the node keeps the one it has.
  std::unique_ptr<ZOR_PtclSysPhys_Curves> read = archive.ReadItemAs<ZOR_PtclSysPhys_Curves>();
  bodyLength.LoadRaw(archive);
  endLength.LoadRaw(archive);
  startLength.LoadRaw(archive);
  for (ZOR_CustomGraph& g : widthProfile) g.Load(archive);
  for (ZOR_CustomGraph& g : alphaProfile) g.Load(archive);
  if (version >= 2) width.LoadRaw(archive);
  if (version >= 3) stretch.LoadRaw(archive);
  if (version >= 4) {
    innerGlowAmount.LoadRaw(archive);
    innerGlowColour.colour.LoadRaw(archive);
    innerGlowColour.transparency.LoadNotifying(archive);
  }
  LoadLeafLevel(archive);
  if (read) {
    if (version < 2) {
      key = dynamic_cast<ZOR_PtclSysPhys_FractalCurv*>(read.get()) ? kFractalKey : kOtherKey;
      // The width lived in the physics, which now keeps a factor of 1.
      UINTSclaleTo<float>& stored = read->lineLength.jitter.base;
      // The upper bound is the largest float below 2^32, so the conversion to uint32_t stays in
      // range.
      width.SetValue(uint32_t(std::clamp(stored.result, 0.0f, 4294967040.0f)));
      stored.SetValue(1);
    }
    selector.Set(key, TQ_SafePtr<ZOR_PtclSys_Physics>(std::move(read)));
  }
  // Comes after Set, which may have replaced the object that physics referred to.
  SelectPhysics();
}

}  // namespace zor
