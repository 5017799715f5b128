#include "particles/tree/picture_node.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include <xmmintrin.h>

#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/math/transform.h"
#include "core/math/vector.h"
#include "core/random.h"
#include "particles/tree/atlas_transform.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/matrix_product.h"
#include "particles/tree/parent_run.h"
#include "particles/tree/particle_prefetch.h"
#include "particles/tree/particle_system.h"
#include "player/document/doc_res_manager.h"
#include "player/render/device_effect.h"
#include "player/render/render_context.h"
#include "player/render/slide_renderer.h"

namespace zor {
namespace {

// A channel value as a byte: 0 below 0 (and for NaN), 255 from 255 on,
// otherwise truncated.
uint32_t ChannelByte(float x) { return !(x > 0) ? 0 : x >= 255 ? 255 : uint32_t(x); }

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

// c - hx + hy, c - hx - hy, c + hx + hy, c + hx - hy: of points, or of rows
// in vector registers.
template <class V>
std::array<V, 4> QuadCorners(const V& c, const V& hx, const V& hy) {
  return {c - hx + hy, c - hx - hy, c + hx + hy, c + hx - hy};
}

using detail::MatrixRow;

MatrixRow RowOf(const Vec3& v) { return MatrixRow{v.x, v.y, v.z, 0}; }

// Half a vertex. Streamed, it goes to memory without the line being read
// first: the vertices are only ever written here. Only a run of vertices far
// larger than the cache is streamed, which would not stay there for the draw
// anyway.
[[gnu::always_inline]] inline void StoreHalf(float* at, MatrixRow half, bool stream) {
  if (stream)
    _mm_stream_ps(at, std::bit_cast<__m128>(half));
  else
    std::memcpy(at, &half, sizeof half);
}

// The corner's point with the colour in its last lane, then both texture
// coordinates, each half of the vertex stored whole.
[[gnu::always_inline]] inline void WriteVertex(DoubleTexturedVertexFvf& vertex, MatrixRow at, uint32_t argb,
                                               MatrixRow uv, bool stream) {
  using detail::RowMask;
  const RowMask point = (std::bit_cast<RowMask>(at) & detail::kXyzLanes) | RowMask{0, 0, 0, int(argb)};
  static_assert(sizeof(vertex) == 2 * sizeof(point));
  StoreHalf(&vertex.x, std::bit_cast<MatrixRow>(point), stream);
  StoreHalf(&vertex.tu0, uv, stream);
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
  if (size.value == 0) size.SetValue(frame.width / columns);
  axisY.y = float(columns) * frame.aspect / float(rows);
}

void ZOR_PtclSysNode_Picture::Reset() {
  ZOR_PtclSysNode_Emitter::Reset();
  texture.speed.totalTime = 0;
  texture.speed.lastTime = 0;
  for (FrameTextureSet& entry : texture.entries) entry.Rewind();
}

uint32_t ZOR_PtclSysNode_Picture::Update(float dt, const ParticleList* parents) {
  texture.Update(dt);
  if (UsesDepthSort())
    if (auto* points = dynamic_cast<ZOR_PtclSysPhys_Points*>(physics.Get())) points->SortParticlesByDepth();
  const uint32_t own = 1 + options.ExtraBuffers();
  return ZOR_PtclSysNode_Emitter::Update(dt, parents) + own;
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
    if (uint64_t(columns) * rows > 1) {
      const int32_t mode = source->speedMode.value;  // the atlas mode
      if (mode == 0) {
        AttachTransform<PtclTr_TexAtlasAnimation>(particle, int32_t(columns), int32_t(rows), &texture.speed.result,
                                                  &atlasLoop);
      } else if (mode == 1) {
        const uint32_t column = uint32_t(Rand()) % columns;
        const uint32_t row = uint32_t(Rand()) % rows;
        particle.atlasCell[0] = float(column);
        particle.atlasCell[2] = float(row);
      }
    }
  }
  particle.flags |= PtclSysParticle::kRelative;
  particle.attachMatrix = particle.GetWorldMatrix();
}

void ZOR_PtclSysNode_Picture::BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) {
  if (childrenOrder.value == 0) ZOR_PtclSys_Node::BuildGeometry(object, index);
  samplingFlag &= ~1u;
  if (PtclSysRenderBuffer* buffer = object.Buffer(index)) WriteSprites(*buffer);
  ++index;
  options.BuildRadialGlow(object, index, GetParticles(), float(size.value));
  if (childrenOrder.value == 1) ZOR_PtclSys_Node::BuildGeometry(object, index);
}

void ZOR_PtclSysNode_Picture::WriteSprites(PtclSysRenderBuffer& buffer) {
  const ParticleList* particles = GetParticles();
  const ZOR_TextureSRC* source = texture.value.Get();
  const FrameTextureSet* frame = texture.entries.empty() ? nullptr : &texture.entries.front();
  // Without a picture there is no cell, anchor or scale to build with.
  if (!particles || !source || !frame || frame->width == 0) {
    buffer.WriteQuads(0);
    return;
  }
  const float columns = float(AtLeastOne(source->columns)), rows = float(AtLeastOne(source->rows));
  const float sprite = float(size.value);
  const float l = sprite / float(frame->width);
  const Vec3& pivot = source->pivot.value;
  const Vec3 anchor{columns * pivot.x * l, rows * pivot.y * l, pivot.z * l};
  const Vec3 attachAnchor{pivot.x * l, pivot.y * l, pivot.z * l};
  const float cu = frame->uScale / columns, cv = frame->vScale / rows;
  const float nodeAlpha = float(colour.transparency.Alpha());
  const uint32_t rgb = colour.colour.value;
  const float red = float(rgb & 0xFF), green = float((rgb >> 8) & 0xFF), blue = float((rgb >> 16) & 0xFF);
  const RenderContext* context = CurrentRenderContext();
  const Vec2 view = context ? context->viewSize : Vec2{};

  const MatrixRow anchorRow = RowOf(anchor), axisXRow = RowOf(axisX), axisYRow = RowOf(axisY);
  DoubleTexturedVertexFvf* v = buffer.WriteQuads(uint32_t(particles->size()));
  constexpr size_t kStreamedBytes = size_t(1) << 20;
  const bool stream = particles->size() * 4 * sizeof(*v) >= kStreamedBytes &&
                      reinterpret_cast<uintptr_t>(v) % alignof(__m128) == 0;
  ParentRun run;
  for (size_t i = 0; i < particles->size(); ++i) {
    PrefetchDrawnAhead(*particles, i);
    const PtclSysParticle& p = *(*particles)[i];
    run.Take(p);
    const Matrix world = run.World(p);
    const MatrixRow c = TransformCoordRow(anchorRow, world);
    const MatrixRow hx = TransformNormalRow(axisXRow * (sprite * p.sizeFactors.x / 2), world);
    const MatrixRow hy = TransformNormalRow(axisYRow * (sprite * p.sizeFactors.y / 2), world);
    const std::array<MatrixRow, 4> at = QuadCorners(c, hx, hy);
    const float alpha = run.Alpha(p);
    const uint32_t argb = ChannelByte(alpha * nodeAlpha) << 24 | ChannelByte(red * p.colour.x) << 16 |
                          ChannelByte(green * p.colour.y) << 8 | ChannelByte(blue * p.colour.z);
    float u0 = (p.atlasCell[0] + p.texRect[0]) * cu, u1 = (p.atlasCell[0] + p.texRect[1]) * cu;
    float v0 = (p.atlasCell[2] + p.texRect[2]) * cv, v1 = (p.atlasCell[2] + p.texRect[3]) * cv;
    if (mirrorHorizontal.value != 0) std::swap(u0, u1);
    if (mirrorVertical.value != 0) std::swap(v0, v1);
    const MatrixRow uv[4] = {{u0, v1, u0, v1}, {u0, v0, u0, v0}, {u1, v1, u1, v1}, {u1, v0, u1, v0}};
    for (int k = 0; k < 4; ++k) WriteVertex(v[k], at[k], argb, uv[k], stream);
    if (p.flags & PtclSysParticle::kSamplesBackground) {
      // The picture under the particle where it was attached, at screen coordinates.
      samplingFlag |= 1;
      const std::array<Vec3, 4> home = QuadCorners(Vec3TransformCoord(attachAnchor, p.attachMatrix),
                                                   Vec3TransformNormal(axisX * (sprite / 2), p.attachMatrix),
                                                   Vec3TransformNormal(axisY * (sprite / 2), p.attachMatrix));
      for (int k = 0; k < 4; ++k) {
        v[k].tu1 = view.x != 0 ? home[k].x / view.x : 0.0f;
        v[k].tv1 = view.y != 0 ? home[k].y / view.y : 0.0f;
      }
    }
    v += 4;
  }
  // Streamed stores are ordered by nothing else.
  if (stream) _mm_sfence();
}

void ZOR_PtclSysNode_Picture::Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer,
                                     int32_t& passCounter) {
  bool wrap = false;
  for (const auto& e : effects.value) wrap = wrap || e->ChangesTexCoords();
  if (childrenOrder.value == 0) ZOR_PtclSys_Node::Render(object, index, renderer, passCounter);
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
  const bool childrenDrawn = childrenOrder.value == 0 || childrenOrder.value == 1;
  return (childrenDrawn ? ZOR_PtclSys_Node::ExtraPassCount() : 0) + OwnGlowPasses();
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
