// Whole projects holding one line kind or path system each, written through
// the classes' own Save, read back through the loader and played for a few
// frames. They are the fuzz seeds of fuzz/corpus/project/: run with
// ZOR_WRITE_SEEDS=<folder> to write them there.
#include <gtest/gtest.h>

#include <string>

#include "core/timing/random_timeline.h"
#include "particles/presets/lines/field_ptcl_sys.h"
#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/particle_path.h"
#include "particles/presets/lines/particle_trace.h"
#include "particles/presets/lines/sliding_line.h"
#include "particles/presets/lines/tears.h"
#include "particles/presets/lines/waving_line.h"
#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"
#include "tests/particles/lines/line_fixture.h"
#include "tests/particles/presets/seed_project.h"
#include "tests/support/seed_play.h"

namespace zor::test {
namespace {

void SeedLook(PtclSysSettings& s) {
  s.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"dot.png", 11}));
  s.effectLink.SetKey({u"particles.fx", 12});
  s.particleSize.value = 6;
}

void Course(SplinePath& path) {
  for (Vec2 p : {Vec2{4, 4}, Vec2{30, 20}, Vec2{60, 8}}) path.AddPoint(DX_SmartPnt(p.x, p.y), nullptr);
}

void LineLook(PtclSysSettings& line, PtclSysSettings& head, LineWidthParams& width) {
  SeedLook(line);
  SeedLook(head);
  width.width.SetValue(4);
  line.glowMode.value = PtclSysSettings::kScreenGlow;
  line.blendMode.value = 1;
  head.glowMode.value = PtclSysSettings::kScreenGlow;
}

std::unique_ptr<TQ_ABObj_Constructor> Seed(const std::string& name) {
  if (name == "growing_line" || name == "sliding_line") {
    std::unique_ptr<ZOR_StaticLineCtrl> line;
    if (name == "growing_line") line = std::make_unique<ZOR_GrovingLine>();
    else line = std::make_unique<ZOR_SlidingLine>();
    if (auto* sliding = dynamic_cast<ZOR_SlidingLine*>(line.get())) sliding->length.value = 20;
    Course(line->path);
    LineLook(line->line, line->settings, line->widthParams);
    line->showHead.value = 1;
    if (name == "sliding_line") line->timing.SetValue(ZOR_SmartTiming::kRandom);
    return line;
  }
  if (name == "shooting_line" || name == "tears") {
    std::unique_ptr<ZOR_ShootingLine> line;
    if (name == "tears") line = std::make_unique<ZOR_Tears>();
    else line = std::make_unique<ZOR_ShootingLine>();
    Course(line->path);
    LineLook(line->line, line->settings, line->widthParams);
    line->counter.minInterval.value = 0.1f;
    line->counter.maxInterval.value = 0.2f;
    line->headSpeed.SetValue(40);
    line->tailLength.value = 20;
    line->spread.value = 3;
    line->showHeads.value = 1;
    return line;
  }
  if (name == "waving_line") {
    auto line = std::make_unique<ZOR_WavingLine>();
    LineLook(line->line, line->settings, line->widthParams);
    line->start.value = {4, 4, 0};
    line->end.value = {60, 30, 0};
    line->amplitude.value = 10;
    line->showHead.value = 1;
    return line;
  }
  if (name == "particle_path") {
    auto path = std::make_unique<ZOR_ParticlePath>();
    SeedLook(path->settings);
    Course(path->path);
    path->pathSpeed.SetValue(40);
    path->amplitude.value = 5;
    path->rampInEnd.SetValue(20);
    path->rampOutStart.SetValue(80);
    return path;
  }
  if (name == "particle_trace") {
    auto trace = std::make_unique<ZOR_ParticleTrace>();
    SeedLook(trace->settings);
    Course(trace->path);
    trace->count.value = 10;
    trace->lifetime.SetValue(100);
    trace->radius.value = 2;
    trace->dropSpeed.SetValue(10);
    trace->timing.SetValue(ZOR_SmartTiming::kRandom);
    return trace;
  }
  auto field = std::make_unique<ZOR_FieldPtclSys>();
  SeedLook(field->settings);
  for (int i = 0; i < 6; ++i) {
    field->emitter.slots->positions.push_back({{float(8 * i), 20, 0}, nullptr});
    field->emitter.slots->free.push_back(i);
  }
  field->occupancy.SetValue(50);
  field->lifetime.SetValue(50);
  field->driftSpeed.SetValue(5);
  return field;
}

// A 6-pixel sprite turned any way reaches half its diagonal, and a spline
// swings up to a pixel beyond the box of its nodes.
constexpr float kSeedSpriteReach = 4.3f, kSeedSwing = 1.0f;

// The box of the nodes (`left`, `top`)-(`right`, `bottom`) widened by `by`.
constexpr SlideBox Widened(float left, float top, float right, float bottom, float by) {
  return {left - by, top - by, right + by, bottom + by};
}

// Where each seed's visible sprite vertices lie, worked from its settings:
// the course (4..60, 4..20) widened by the lines' spread of 3, the path's
// amplitude 5, or the trace's radius 2 and a second's drop at 10 px/s; the
// waving line between (4, 4) and (60, 30) by its amplitude 10; the field's
// slots (0..40, 20) by half a second's drift at 5 px/s.
SlideBox SeedBox(const std::string& name) {
  const float lines = 3 + kSeedSpriteReach + kSeedSwing;
  if (name == "waving_line") return Widened(4, 4, 60, 30, 10 + kSeedSpriteReach);
  if (name == "particle_path") return Widened(4, 4, 60, 20, 5 + kSeedSpriteReach + kSeedSwing);
  if (name == "particle_trace") return Widened(4, 4, 60, 20, 2 + 10 + kSeedSpriteReach + kSeedSwing);
  if (name == "field_system") return Widened(0, 20, 40, 20, 2.5f + kSeedSpriteReach);
  return Widened(4, 4, 60, 20, lines);
}

TEST(LineSeedProjects, LoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  for (const std::string name : {"growing_line", "sliding_line", "shooting_line", "tears", "waving_line",
                                 "particle_path", "particle_trace", "field_system"}) {
    SCOPED_TRACE(name);
    CurrentDeviceRecord().device = &device;
    std::unique_ptr<ShowRoot> root =
        PlaySeed(name, SeedProjectHolding(Seed(name)), device, {0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f});
    ASSERT_TRUE(root);
    EXPECT_GT(DrawnQuads(device, SpriteVertex::kFvf), 0) << "the object drew";
    // What shows: white sprites where the settings put them, each draw more than a point.
    ExpectShownWithin(device, SeedBox(name), 0xFFFFFF);
    root.reset();
  }
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
