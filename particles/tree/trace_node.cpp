#include "particles/tree/trace_node.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/io/archive.h"
#include "core/io/registry.h"
#include "particles/tree/band_mesh.h"
#include "particles/tree/emitter_node.h"
#include "particles/tree/life_transforms.h"
#include "particles/tree/render_buffer.h"
#include "player/document/texture_source.h"

namespace zor {
namespace {

// A byte from a channel value 0..255: clamped, rounded.
uint32_t RoundedByte(float x) { return !(x > 0) ? 0 : x >= 255 ? 255 : uint32_t(x + 0.5f); }

}  // namespace

ZOR_PtclSysNode_Trace::ZOR_PtclSysNode_Trace()
    : ZOR_PtclSys_Option(u"Trace"), traceLine(new ZOR_PtclSysPhys_TraceLine) {
  TQ_SafePtr<ZOR_TextureSRC> picture(new ZOR_ResIDTex);
  picture->links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"common_res.dll", kDefaultPicture}));
  texture.AssignValue(picture);
  trace_callbacks_.Add(std::make_unique<SmartCalbackCtrl<ZOR_PtclSysNode_Picture>>(
      &ZOR_PtclSysNode_Picture::ResolveTexture, this, &texture));
  trace_callbacks_.Add(
      std::make_unique<SmartCalbackCtrl<ZOR_PtclSysNode_Trace>>(&ZOR_PtclSysNode_Trace::OnTraceEnabled, this, &enabled));
}

void ZOR_PtclSysNode_Trace::AttachTransforms(PtclSysParticle& particle) {
  AttachTransform<PtclTr_InheritAge>(particle);
  if (TraceEnabled()) pending_.push_back(&particle);
}

void ZOR_PtclSysNode_Trace::SpawnFromParent(const ParticleList* parents) {
  ZOR_PtclSysNode_Picture::SpawnFromParent(parents);
  AddPendingStripes();
}

void ZOR_PtclSysNode_Trace::AddPendingStripes() {
  if (pending_.empty()) return;
  // Sorted in place and searched: the list is kept across frames, so new
  // particles cost no allocation.
  std::sort(pending_.begin(), pending_.end(), std::less<>());
  const ParticleList* particles = GetParticles();
  if (traceLine && particles)
    for (const TQ_SafePtr<PtclSysParticle>& p : *particles)
      if (std::binary_search(pending_.begin(), pending_.end(), p.Get(), std::less<>())) traceLine->AddStripe(p);
  pending_.clear();
}

uint32_t ZOR_PtclSysNode_Trace::Update(float dt, const ParticleList* parents) {
  const uint32_t buffers = ZOR_PtclSysNode_Picture::Update(dt, parents);
  AddPendingStripes();
  if (!TraceEnabled()) return 0;
  if (traceLine) traceLine->Step(parents, dt, Budget());
  return buffers;
}

void ZOR_PtclSysNode_Trace::Reset() {
  ZOR_PtclSysNode_Picture::Reset();
  if (traceLine) traceLine->KillAll();
}

void ZOR_PtclSysNode_Trace::OnTraceEnabled() {
  const auto* emitter = dynamic_cast<const ZOR_PtclSysNode_Emitter*>(Parent());
  if (emitter && TraceEnabled()) {
    if (const ParticleList* particles = emitter->GetParticles(); particles && traceLine)
      for (const TQ_SafePtr<PtclSysParticle>& p : *particles) traceLine->AddStripe(p);
    return;
  }
  Reset();
}

void ZOR_PtclSysNode_Trace::BuildGeometry(ZOR_PtclSys_Obj& object, uint32_t& index) {
  if (TraceEnabled()) ZOR_PtclSysNode_Picture::BuildGeometry(object, index);
}

void ZOR_PtclSysNode_Trace::Render(ZOR_PtclSys_Obj& object, uint32_t& index, TQ_2D_Light& renderer,
                                   int32_t& passCounter) {
  // With trails on and no picture frame the picture node's render still runs:
  // the trails stay undrawn, but the children draw and every glow pass this
  // node announced (its own and its children's) is switched, so the slide's
  // count of passes stays true. Skipping the node instead would leave passes
  // announced and never switched.
  if (TraceEnabled()) ZOR_PtclSysNode_Picture::Render(object, index, renderer, passCounter);
}

int32_t ZOR_PtclSysNode_Trace::ExtraPassCount() const {
  // With trails off the node renders nothing, its children included, so it
  // switches no pass and announces none.
  return TraceEnabled() ? ZOR_PtclSysNode_Picture::ExtraPassCount() : 0;
}

int32_t ZOR_PtclSysNode_Trace::OwnGlowPasses() const {
  return traceLine ? ZOR_PtclSysNode_Picture::OwnGlowPasses() : 0;
}

void ZOR_PtclSysNode_Trace::WriteSprites(PtclSysRenderBuffer& buffer) {
  BandWriter bands(buffer, band_scratch_);
  if (!traceLine) return;
  const uint32_t rgb = traceColour.value;
  const uint32_t colour = RoundedByte(float(rgb & 0xFF)) << 16 | RoundedByte(float((rgb >> 8) & 0xFF)) << 8 |
                          RoundedByte(float((rgb >> 16) & 0xFF));
  for (const TraceTrail& trail : traceLine->trails) {
    if (trail.points.empty()) continue;
    const std::vector<TracePoint>& points = trail.points;
    float widest = 0;
    // The head, which follows the particle, is left out of the band.
    offsetter_.SetPoints(uint32_t(points.size() - 1), [&](uint32_t i) {
      widest = std::max(widest, 0.5f * points[i].scale);
      return points[i].position;
    });
    offsetter_.Compute(widest);
    // Two captures: the style fits inside the std::function, which then allocates nothing.
    bands.Append(offsetter_, [&points, colour](uint32_t i, float& halfWidth, uint32_t& argb) {
      const TracePoint& p = points[i];
      halfWidth = 0.5f * p.scale;
      const float a = std::min(1.0f, p.alpha);
      argb = RoundedByte(a * 255) << 24 | colour;
    });
  }
}

bool ZOR_PtclSysNode_Trace::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveItemOr(archive, traceLine.Get(), ZOR_PtclSysPhys_TraceLine::kStoredName);
  traceColour.Save(archive);
  archive.Write(reserved);
  enabled.Save(archive);
  archive.Write(ZOR_PtclSys_Option::name);
  return ZOR_PtclSysNode_Picture::Save(archive);
}

void ZOR_PtclSysNode_Trace::Load(TQ_IOF_Archive& archive, uint32_t) {
  traceLine = TQ_SafePtr<ZOR_PtclSysPhys_TraceLine>(archive.ReadItemAs<ZOR_PtclSysPhys_TraceLine>());
  traceColour.LoadRaw(archive);
  int32_t dropped = 0;
  archive.Read(dropped);
  enabled.LoadRaw(archive);
  archive.Read(ZOR_PtclSys_Option::name);
  ZOR_PtclSysNode_Picture::Load(archive, archive.ReadLevelHeader());
}

}  // namespace zor
