/*
 * Slides a text picture across a fixed quad by changing a single offset. WriteQuad measures the
 * window into span and writes the quad; StartOffset and Velocity read that stored span, so it has
 * to run before them. Update rewrites the colours, then steps the offset while the timeline shows
 * the text and otherwise puts it back to its start. Render hands the offset to DrawText on the
 * scroll axis.
 */
#include "scene/texts/scrolling_text.h"

#include "core/io/archive.h"
#include "core/timing/timeline.h"
#include "core/timing/timeline_state.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "particles/presets/engine/quad_colour.h"
#include "particles/presets/kinds/quad_writing.h"

namespace zor {

void TQ_ScrollingTex::Load(TQ_IOF_Archive& archive, uint32_t) {
  scrollMode.LoadRaw(archive);
  archive.ReadLevelHeader();
  LoadBody(archive);
}

bool TQ_ScrollingTex::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  scrollMode.Save(archive);
  return TQ_StaticText::Save(archive);
}

std::unique_ptr<ZOR_ParticleSystemCtrl> TQ_ScrollingTex::Clone() const {
  return std::unique_ptr<ZOR_ParticleSystemCtrl>(new TQ_ScrollingTex(*this));
}

float TQ_ScrollingTex::Extent() const {
  if (settings.textures.empty()) return 0.0f;
  const FrameTextureSet& text = settings.textures.front();
  return Vertical() ? text.vScale : text.uScale;
}

float TQ_ScrollingTex::Span() const {
  if (settings.textures.empty()) return 0.0f;
  const FrameTextureSet& text = settings.textures.front();
  const Vec3& c0 = placement.corners[0].value;
  const Vec3& c3 = placement.corners[3].value;
  // A picture 128 wide with uScale 0.5, in a window 512 wide, gives 0.5 * 512 / 128 = 2. A picture
  // size of 0 is caught before the division.
  if (Vertical())
    return text.height == 0 ? 0.0f : text.vScale * (c3.y - c0.y) / float(text.height);
  return text.width == 0 ? 0.0f : text.uScale * (c3.x - c0.x) / float(text.width);
}

float TQ_ScrollingTex::StartOffset() const {
  switch (scrollMode.value) {
    case 1:
    case 3:
      return -Extent();
    default:
      return span;
  }
}

float TQ_ScrollingTex::Velocity(float cycle) const {
  // A pass covers the picture's extent plus the span. With extent 0.5, span 2 and a cycle of 5
  // seconds, even modes go from 2 to -0.5 at -0.5 per second; odd modes run back at 0.5.
  const float v = -(Extent() + span) / cycle;
  return scrollMode.value % 2 != 0 ? -v : v;
}

void TQ_ScrollingTex::Attach(ZOR_ParticleSystemMech& mech) {
  // The quad is written here with the window's coordinates, not the base's.
  settings.effectLink.SetKey(LinkKey{u"common_res.dll", kEffectId});
  ZOR_ParticleSystemCtrl::Attach(mech);
  mech.SetBufferCount(1);
  mech.PrepareBuffer(0, 1);
  WriteQuad();
}

void TQ_ScrollingTex::WriteQuad() {
  // Set ahead of the early returns, so the scroll has its span even without a buffer to write.
  span = Span();
  ZOR_ParticleSystemMech* mech = Mech();
  ParticleQuads* buffer = mech ? mech->Buffer(0) : nullptr;
  if (!buffer) return;
  const std::span<SpriteVertex> vertices = buffer->Lock();
  if (vertices.empty()) return;
  float u = 1.0f, v = 1.0f;
  if (!settings.textures.empty()) u = settings.textures.front().uScale, v = settings.textures.front().vScale;
  (Vertical() ? v : u) = span;
  // Corner 0 gets (0, 0), corner 1 (0, v), corner 2 (u, 0) and corner 3 (u, v).
  constexpr int kCorner[4] = {1, 0, 3, 2};
  const float us[4] = {0.0f, 0.0f, u, u}, vs[4] = {v, 0.0f, v, 0.0f};
  for (int j = 0; j < 4; ++j) {
    const Vec3& c = placement.corners[size_t(kCorner[j])].value;
    SpriteVertex& vertex = vertices[size_t(j)];
    vertex.x = c.x, vertex.y = c.y, vertex.z = c.z;
    vertex.u = us[j], vertex.v = vs[j];
  }
  buffer->Unlock();
}

void TQ_ScrollingTex::Restart() {
  PreRun();
  offset = StartOffset();
}

void TQ_ScrollingTex::Update(float t) {
  speed.Advance(t);
  const ZOR_Timing* timeline = Timeline();
  ZOR_ParticleSystemMech* mech = Mech();
  if (ParticleQuads* buffer = mech ? mech->Buffer(0) : nullptr) {
    const std::span<SpriteVertex> vertices = buffer->Lock();
    if (!vertices.empty()) {
      WriteQuadColor(FirstColour(settings), vertices.data(),
                     SettingsOpacity(settings) * (timeline ? timeline->GetValue() : 0.0f));
      buffer->Unlock();
    }
  }
  const float cycle = timeline ? timeline->GetCycleLength() : 0.0f;
  // Without a timeline the cycle is 0, so this test also keeps the null pointer from being used
  // and Velocity from dividing by 0.
  if (cycle > 0 && timeline->GetState() != kStateHidden) {
    offset += speed.frameDelta * Velocity(cycle);
  } else {
    Restart();
  }
}

void TQ_ScrollingTex::Render(TQ_2D_Light& renderer, int32_t&) {
  DrawText(renderer, Vertical() ? Vec2{0.0f, offset} : Vec2{offset, 0.0f});
}

}  // namespace zor
