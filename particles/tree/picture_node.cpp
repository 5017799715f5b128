/*
 * Turns an emitter's particles into textured quads in one buffer and draws them, with optional
 * glow, radial glow and shadow. Update sorts and steps the particles and may write sprites into
 * staging_ during the step; BuildGeometry then fills the render buffer from staging or from
 * scratch, and Render draws it. Look gathers what the quads take from the node, and staging is
 * asked with a fresh one whether its sprites still serve. Update, BuildGeometry and Render have to
 * count buffers alike, since index is passed on from node to node. LoadResources has to come
 * first, as Look yields nothing without picture frames.
 */
#include "particles/tree/picture_node.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include <xmmintrin.h>

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/atlas_transform.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/parent_run.h"
#include "particles/tree/particle_prefetch.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/sprite_quad.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

// A stored column or row count of 0 counts as 1, so the divisions and remainders by it below stay
// defined.
uint32_t AtLeastOne(uint32_t n) { return std::max(n, 1u); }

// The old colour list of versions 1 to 5, read and dropped.
void SkipOldColourList(TQ_IOF_Archive& archive) {
  int32_t i = 0;
  uint32_t u = 0;
  archive.Read(i);
  const uint32_t n = archive.ReadCount(4);
  for (uint32_t k = 0; k < n; ++k) archive.Read(u);
  archive.Read(i);
  archive.Read(i);
  archive.Read(u);
}

}  // namespace

ZOR_PtclSysNode_Picture::ZOR_PtclSysNode_Picture()
    : rotation(new ZOR_PtclSysEffect<ZOR_PtclSysEffect_Rotation>),
      effectLink(LinkKey{u"common_res.dll", kEffectId}),
      inheritAge_(TQ_SafePtr<ZOR_PtclTransform>::Make<PtclTr_InheritAge>()) {
  physics = CreateItemAs<ZOR_PtclSys_Physics>(kDefaultPhysics);
}

ZOR_PtclSysNode_Picture::~ZOR_PtclSysNode_Picture() { ReleaseChildren(); }

void ZOR_PtclSysNode_Picture::LoadResources(TQ_ABObj_Constructor& owner) {
  ZOR_PtclSys_Node::LoadResources(owner);
  // Dropped first so that a failed lookup leaves no effect from an earlier load; Render then draws
  // no sprites of its own and OwnGlowPasses answers 0.
  effect.reset();
  if (TQ_DocResManager* document = CurrentDocument())
    if (std::shared_ptr<Effect> found = document->GetEffect(effectLink.Key(), kEffectFamily))
      effect = std::make_shared<DeviceEffect>(std::move(found));
  ResolveTexture();
  options.LoadResources();
}

void ZOR_PtclSysNode_Picture::ResolveTexture() {
  const ZOR_TextureSRC* source = texture.value.Get();
  if (!source) return;
  texture.LoadFrames(kFrameUsage);
  texture.PremultiplyOnce();
  const FrameTextureSet frame = texture.GetEntry(0);
  const uint32_t columns = AtLeastOne(source->columns), rows = AtLeastOne(source->rows);
  // Only an unset size is filled in, in whole pixels: a 250 pixel frame with 4 columns gives 62.
  if (size.value == 0) size.SetValue(frame.width / columns);
  // Gives the quad the cell's proportions rather than the whole frame's: a 256 by 128 frame has
  // aspect 0.5, so 4 columns and 2 rows give 4 * 0.5 / 2 = 1, a square 64 by 64 cell.
  axisY.y = float(columns) * frame.aspect / float(rows);
}

void ZOR_PtclSysNode_Picture::Reset() {
  ZOR_PtclSysNode_Emitter::Reset();
  staging_.Discard();
  texture.speed.totalTime = 0;
  texture.speed.lastTime = 0;
  for (FrameTextureSet& entry : texture.entries) entry.Rewind();
}

uint32_t ZOR_PtclSysNode_Picture::Update(float dt, const ParticleList* parents) {
  texture.Update(dt);
  auto* points = dynamic_cast<ZOR_PtclSysPhys_Points*>(physics.Get());
  // Sorting has to precede the step, because staged sprites are recorded by list position; a later
  // sort would move the particles away from their sprites.
  if (points && UsesDepthSort()) points->SortParticlesByDepth();
  staging_.Discard();
  const uint64_t frame = Frame();
  const std::optional<SpriteLook> look = Look();
  // Writing ahead is of use only if WriteSprites will run, and its having run since the last
  // Update is taken as the sign. A derived class that overrides it without calling this one leaves
  // the flag down, so nothing is staged.
  const bool stages = points && frame != 0 && look && wroteSprites_;
  if (stages) {
    staging_.Begin(frame, *look, points->particles.size());
    points->stepSink = &staging_;
  }
  // Cleared on each update and set again by WriteSprites, so one frame without drawing turns
  // staging off for the next.
  wroteSprites_ = false;
  const uint32_t own = 1 + options.ExtraBuffers();
  const uint32_t buffers = ZOR_PtclSysNode_Emitter::Update(dt, parents) + own;
  // The sink is lent for this update only; a step made from elsewhere must not write into
  // staging_.
  if (stages) points->stepSink = nullptr;
  return buffers;
}

bool ZOR_PtclSysNode_Picture::HasFrames() const {
  return !texture.entries.empty() && !texture.entries.front().textures.empty();
}

TextureRef ZOR_PtclSysNode_Picture::FrameTexture() const {
  return texture.entries.empty() ? nullptr : texture.entries.front().Current();
}

void ZOR_PtclSysNode_Picture::AttachTransforms(PtclSysParticle& particle) {
  ZOR_PtclSysNode_Emitter::AttachTransforms(particle);
  particle.transforms.push_back(inheritAge_);
  AttachTransform<PtclTr_PictureTurn>(particle, *rotation);
  const ZOR_TextureSRC* source = texture.value.Get();
  if (source && HasFrames()) {
    const uint32_t columns = AtLeastOne(source->columns), rows = AtLeastOne(source->rows);
    // Multiplied in 64 bits, since 65536 columns by 65536 rows would wrap to 0 in 32 bits and pass
    // for no atlas.
    if (uint64_t(columns) * rows > 1) {
      const int32_t mode = source->speedMode.value;  // the atlas mode
      if (mode == 0) {
        AttachTransform<PtclTr_TexAtlasAnimation>(particle, int32_t(columns), int32_t(rows), &texture.speed.result,
                                                  &atlasLoop);
      } else if (mode == 1) {
        // The cast to unsigned comes before the remainder, so the column cannot be negative: 4
        // columns give 0 to 3.
        const uint32_t column = uint32_t(Rand()) % columns;
        const uint32_t row = uint32_t(Rand()) % rows;
        particle.atlasCell[0] = float(column);
        particle.atlasCell[2] = float(row);
      }
    }
  }
  particle.flags |= PtclSysParticle::kRelative;
  // Captured once, so a particle that samples the background keeps showing the picture from where
  // it was attached while it moves on.
  particle.attachMatrix = particle.GetWorldMatrix();
}

void ZOR_PtclSysNode_Picture::BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) {
  if (childrenOrder.value == 0) ZOR_PtclSys_Node::BuildGeometry(object, index);
  // Cleared before each rebuild and raised again by WriteSprites if a particle needs it, as Render
  // picks the second texture and the technique by it.
  samplingFlag &= ~1u;
  if (PtclSysRenderBuffer* buffer = object.Buffer(index)) WriteSprites(*buffer);
  ++index;
  options.BuildRadialGlow(object, index, GetParticles(), float(size.value));
  if (childrenOrder.value == 1) ZOR_PtclSys_Node::BuildGeometry(object, index);
}

std::optional<SpriteLook> ZOR_PtclSysNode_Picture::Look() const {
  const ZOR_TextureSRC* source = texture.value.Get();
  const FrameTextureSet* frame = texture.entries.empty() ? nullptr : &texture.entries.front();
  // Without a picture there is no cell, anchor or scale to build with.
  if (!source || !frame || frame->width == 0) return std::nullopt;
  const float columns = float(AtLeastOne(source->columns)), rows = float(AtLeastOne(source->rows));
  const float sprite = float(size.value);
  const float l = sprite / float(frame->width);
  const Vec3& pivot = source->pivot.value;
  // With a 256 pixel frame of 4 columns and a size of 32, l is 0.125; a pivot x of 32 becomes 4 *
  // 32 * 0.125 = 16, half the sprite width.
  const Vec3 anchor{columns * pivot.x * l, rows * pivot.y * l, pivot.z * l};
  const uint32_t rgb = colour.colour.value;
  using detail::RowOf;
  SpriteLook look;
  look.anchor = RowOf(anchor);
  look.axisX = RowOf(axisX);
  look.axisY = RowOf(axisY);
  look.sprite = sprite;
  look.cu = frame->uScale / columns;
  look.cv = frame->vScale / rows;
  look.nodeAlpha = float(colour.transparency.Alpha());
  // The colour holds red in its lowest byte: 0x0080FF gives red 255, green 128 and blue 0.
  look.red = float(rgb & 0xFF);
  look.green = float((rgb >> 8) & 0xFF);
  look.blue = float((rgb >> 16) & 0xFF);
  look.mirrorU = mirrorHorizontal.value;
  look.mirrorV = mirrorVertical.value;
  return look;
}

void ZOR_PtclSysNode_Picture::WriteSprites(PtclSysRenderBuffer& buffer) {
  wroteSprites_ = true;
  const ParticleList* particles = GetParticles();
  const std::optional<SpriteLook> look = Look();
  if (!particles || !look) {
    staging_.Discard();
    buffer.WriteQuads(0);
    return;
  }
  const ZOR_TextureSRC& source = *texture.value;
  const Vec3& pivot = source.pivot.value;
  const float sprite = look->sprite;
  const float l = sprite / float(texture.entries.front().width);
  const Vec3 attachAnchor{pivot.x * l, pivot.y * l, pivot.z * l};
  const RenderContext* context = CurrentRenderContext();
  const Vec2 view = context ? context->viewSize : Vec2{};

  const size_t n = particles->size();
  // Asked with the current frame and a look taken afresh, since the node's settings may change
  // between Update and here; if staging does not serve, every quad is written straight into the
  // buffer.
  const bool staged = staging_.Serves(Frame(), *look);
  DoubleTexturedVertexFvf* v = staged ? staging_.Vertices(n) : buffer.WriteQuads(uint32_t(n));
  const bool stream = StreamsQuads(v, n);
  ParentRun run;
  for (size_t i = 0; i < n; ++i, v += 4) {
    // The loop still advances v by 4 here, so quad i keeps its place; only particles that staging
    // does not hold are written below.
    if (staged && staging_.Holds(i, (*particles)[i])) continue;
    if (!staged) PrefetchDrawnAhead(*particles, i);
    const PtclSysParticle& p = *(*particles)[i];
    run.Take(p);
    WriteSpriteQuad(*look, p, run, v, stream);
    if (p.flags & PtclSysParticle::kSamplesBackground) {
      // The picture under the particle where it was attached, at screen coordinates.
      samplingFlag |= 1;
      const std::array<Vec3, 4> home =
          detail::QuadCorners(Vec3TransformCoord(attachAnchor, p.attachMatrix),
                              Vec3TransformNormal(axisX * (sprite / 2), p.attachMatrix),
                              Vec3TransformNormal(axisY * (sprite / 2), p.attachMatrix));
      for (int k = 0; k < 4; ++k) {
        // Pixels become texture coordinates: x 400 in a view 800 wide gives 0.5. A view without
        // size gives 0 instead of a division by zero.
        v[k].tu1 = view.x != 0 ? home[k].x / view.x : 0.0f;
        v[k].tv1 = view.y != 0 ? home[k].y / view.y : 0.0f;
      }
    }
  }
  // Streamed stores are ordered by nothing else.
  if (stream) _mm_sfence();
  if (staged) staging_.HandOver(buffer, uint32_t(n));
}

void ZOR_PtclSysNode_Picture::Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer,
                                     int32_t& passCounter) {
  bool wrap = false;
  for (const auto& e : effects.value) wrap = wrap || e->ChangesTexCoords();
  if (childrenOrder.value == 0) ZOR_PtclSys_Node::Render(object, index, renderer, passCounter);
  // Taken in the order BuildGeometry filled the buffers: the children's first when they lie
  // underneath, then the sprites', then the looks'.
  const PtclSysRenderBuffer* buffer = object.Buffer(index);
  ++index;
  const TextureRef frame = FrameTexture();
  const bool draws = buffer && frame && effect;
  std::string technique = blendMode.value == 0 ? "BlendNormal" : "BlendSum";
  if (draws) {
    effect->SetTexture("Texture0", frame);
    if (samplingFlag & 1) {
      effect->SetTexture("Texture1", renderer.GetCurrentTarget());
    } else {
      // No particle samples the target, so the frame fills both slots and the name becomes, for
      // example, BlendSum_PMTexture.
      effect->SetTexture("Texture1", frame);
      technique += "_PMTexture";
    }
    options.RenderShadow(renderer, *buffer, *effect);
  }
  // The passes the own glow announced are switched even when nothing draws,
  // so that the slide's count of passes stays true.
  options.RenderGlow(renderer, passCounter, OwnGlowPasses(), draws ? buffer : nullptr, effect.get(), wrap);
  if (draws) {
    buffer->Draw(renderer, *effect, technique, wrap);
    options.RenderRadialGlow(object, index, renderer);
  } else {
    index += options.ExtraBuffers();  // the looks' buffers keep their places, undrawn
  }
  if (childrenOrder.value == 1) ZOR_PtclSys_Node::Render(object, index, renderer, passCounter);
}

int32_t ZOR_PtclSysNode_Picture::ExtraPassCount() const {
  // Children left undrawn (any other order) switch nothing, so announce nothing.
  return (ChildrenDrawn() ? ZOR_PtclSys_Node::ExtraPassCount() : 0) + OwnGlowPasses();
}

void ZOR_PtclSysNode_Picture::PrepareAhead() {
  if (ChildrenDrawn()) ZOR_PtclSys_Node::PrepareAhead();
  if (effect) options.PrepareAhead();
}

int32_t ZOR_PtclSysNode_Picture::OwnGlowPasses() const { return effect ? options.ExtraPasses() : 0; }

bool ZOR_PtclSysNode_Picture::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  WriteFileLink(archive, effectLink);
  texture.Save(archive);
  size.Save(archive);
  mirrorVertical.Save(archive);
  mirrorHorizontal.Save(archive);
  colour.colour.Save(archive);
  colour.transparency.Save(archive);
  blendMode.Save(archive);
  for (int32_t marker : storedMarkers) archive.Write(marker);
  options.Save(archive);
  rotation->Save(archive);
  atlasLoop.Save(archive);
  childrenOrder.Save(archive);
  return SaveEmitterLevel(archive, kDefaultPhysics);
}

void ZOR_PtclSysNode_Picture::Load(TQ_IOF_Archive& archive, uint32_t version) {
  ReadFileLink(archive, effectLink);
  texture.Load(archive);
  size.LoadRaw(archive);
  mirrorVertical.LoadRaw(archive);
  mirrorHorizontal.LoadRaw(archive);
  if (version >= 6) {
    colour.colour.LoadRaw(archive);
    colour.transparency.LoadNotifying(archive);
  } else {
    SkipOldColourList(archive);
  }
  // Up to version 9 the looks lie apart around the blend mode, each from its own version on:
  // version 8 holds glow, blend mode and radial glow, but no shadow. From version 10 they follow
  // two markers together.
  if (version >= 4 && version <= 9) options.LoadGlow(archive);
  if (version >= 5) blendMode.LoadRaw(archive);
  if (version >= 7 && version <= 9) options.LoadRadialGlow(archive);
  if (version == 9) options.LoadShadow(archive);
  if (version >= 10) {
    SkipMarker(archive);
    SkipMarker(archive);
    options.LoadGlow(archive);
    options.LoadRadialGlow(archive);
    options.LoadShadow(archive);
  }
  if (version >= 11) {
    rotation->Load(archive, archive.ReadLevelHeader());
    atlasLoop.LoadRaw(archive);
  }
  if (version >= 12) childrenOrder.LoadRaw(archive);
  // Version 1 holds the emitter's fields without the emitter's header.
  ZOR_PtclSysNode_Emitter::Load(archive, version == 1 ? 1 : archive.ReadLevelHeader());
}

}  // namespace zor
