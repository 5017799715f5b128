#pragma once
// Stored levels of the line kinds written from their tables, a timeline a
// test scripts, and a recording renderer with a system attached.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "core/timing/timeline.h"
#include "geom2d/node_path.h"
#include "particles/presets/engine/particle_system_mech.h"
#include "tests/particles/presets/control_fixture.h"
#include "tests/player/render_fixture.h"

namespace zor::test {

// A path node as stored: marker, position, forward and backward handles.
struct StoredNode {
  float x, y;
  float fx = 0, fy = 0, bx = 0, by = 0;
};

inline ByteFixture& PutNodes(ByteFixture& f, const std::vector<StoredNode>& nodes) {
  f.U32(uint32_t(nodes.size()));
  for (const StoredNode& n : nodes) f.I32(1).F32(n.x).F32(n.y).F32(0).F32(n.fx).F32(n.fy).F32(0).F32(n.bx).F32(n.by).F32(0);
  return f;
}

// A settings block as a line level stores it: version 11, sprite name, body.
inline ByteFixture& PutBlock(ByteFixture& f, const SettingsValues& s, std::u16string_view name) {
  f.I32(11).Wide(name);
  return PutSettings(f, s, 11, s.startOpacity);
}

// Two nodes joined by a straight segment of uniform speed (handles a third
// of the way), so that its samples lie at equal distances.
inline void StraightPath(SplinePath& path, Vec3 a, Vec3 b) {
  path.nodes.clear();
  const Vec3 third{(b.x - a.x) / 3, (b.y - a.y) / 3, 0};
  auto* first = new DX_BSplinePnt(a.x, a.y);
  first->forwardHandle.value = third;
  auto* second = new DX_BSplinePnt(b.x, b.y);
  second->backwardHandle.value = {-third.x, -third.y, 0};
  path.nodes.push_back(TQ_SafePtr<DX_BSplinePnt>(first));
  path.nodes.push_back(TQ_SafePtr<DX_BSplinePnt>(second));
}

// A timeline whose state, visibility, phase progress and cycle a test sets.
class ScriptTimeline final : public ZOR_Timing {
 public:
  bool Save(TQ_IOF_Archive&) const override { return true; }
  float GetPhaseProgress() const override { return progress; }
  float GetCycleLength() const override { return cycle; }

  float progress = 0;
  float cycle = 0;
};

inline ScriptTimeline& Script(ZOR_ParticleSystemCtrl& system, int32_t state, float value, float cycle = 0) {
  auto timeline = std::make_unique<ScriptTimeline>();
  ScriptTimeline& ref = *timeline;
  ref.state = state;
  ref.value = value;
  ref.cycle = cycle;
  system.timing.SetTimeline(std::move(timeline));
  return ref;
}

// A system attached to its render object on the recording device.
class LineRenderTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    context_.pictureSize = {800, 600};  // for the glows' blur surfaces
  }
  template <class T>
  T& Attach(std::unique_ptr<T> owned) {
    T& system = *owned;
    mech_ = std::make_unique<ZOR_ParticleSystemMech>(std::move(owned));
    system.Attach(*mech_);
    return system;
  }
  // The first `Count()` quads of buffer i.
  std::vector<SpriteVertex> Vertices(size_t i) {
    ParticleQuads* buffer = mech_->Buffer(i);
    if (!buffer) return {};
    const std::span<SpriteVertex> v = buffer->Lock();
    std::vector<SpriteVertex> out(v.begin(), v.begin() + ptrdiff_t(buffer->Count()) * 4);
    buffer->Unlock();
    return out;
  }
  uint32_t QuadCount(size_t i) { return mech_->Buffer(i) ? mech_->Buffer(i)->Count() : 0; }
  // One 16 x 8 picture (aspect 0.5) as the first frame set of `settings`.
  void GivePicture(PtclSysSettings& settings, float aspect = 0.5f) {
    FrameTextureSet frames;
    frames.textures = {Device().CreateTexture(16, 8, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED)};
    frames.aspect = aspect;
    settings.textures = {frames};
  }

  std::unique_ptr<ZOR_ParticleSystemMech> mech_;
};

}  // namespace zor::test
