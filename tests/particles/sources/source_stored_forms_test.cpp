// The stored forms of particle sources, from hand-built bytes: every version a
// reader tells apart, Save writing the newest, the old forms that become
// figures, and what a reader does with the wrong kind, unknown names and cut
// streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/io/archive.h"
#include "particles/physics/circular_emitter.h"
#include "particles/physics/field_emitter.h"
#include "particles/physics/group_source.h"
#include "particles/physics/line_emitters.h"
#include "particles/physics/point_emitter.h"
#include "particles/physics/point_source.h"
#include "particles/physics/rect_emitter.h"
#include "particles/physics/sector_emitter.h"
#include "particles/physics/stream_emitter.h"
#include "particles/physics/swarm_source.h"
#include "particles/physics/trace_source.h"
#include "tests/particles/sources/source_records.h"
#include "tests/particles/tree/particle_records.h"
#include "tests/support/default_rows.h"
#include "tests/support/shape_records.h"

namespace zor {
namespace {

using test::ByteFixture;

// Loads the bytes as a general item, so the class named in them decides what is built, and then
// narrows it to T. A wrong class records a failure and returns null, so callers need to assert the
// result before using it.
template <class T>
std::unique_ptr<T> Read(const std::string& bytes) {
  std::unique_ptr<ZOR_IOF_Item> item = test::LoadWhole<ZOR_IOF_Item>(bytes);
  T* wanted = dynamic_cast<T*>(item.get());
  EXPECT_NE(wanted, nullptr);
  if (!wanted) return nullptr;
  // Ownership is given up only once the cast has succeeded. On a mismatch the first pointer still
  // frees the item, and on success there are never two owners.
  item.release();
  return std::unique_ptr<T>(wanted);
}

// With ZOR_WRITE_STREAM_SEEDS=<folder>, the bytes go there as a seed of the
// stream fuzz target (its first byte picks the reading plan).
void MaybeWriteSeed(const std::string& name, const std::string& bytes) {
  // Without the variable this does nothing, so ordinary runs write no files. The folder has to
  // exist already, as ofstream does not create one. The name becomes part of the file name, so two
  // cases with the same name would overwrite each other's seed.
  const char* folder = std::getenv("ZOR_WRITE_STREAM_SEEDS");
  if (!folder) return;
  std::ofstream out(std::string(folder) + "/psource_" + name, std::ios::binary);
  out << '\x07' << bytes;
}

TEST(ParticleStoredForms, GeometryLevelFieldsLandWhereTheyBelong) {
  ByteFixture f;
  // A record runs from the most derived level down to its base. The point source has no fields of
  // its own, so the geometry level follows its header directly.
  test::GeometryLevel(f.Level(u"ZOR_PSGeometry_Point", 1));
  const auto point = Read<ZOR_PSGeometry_Point>(f.Str());
  ASSERT_TRUE(point);
  EXPECT_EQ(point->name, u"twig");
  EXPECT_EQ(point->offset.value, (Vec3{1, 2, 3}));
  // Stored whole numbers are scaled on reading. The scale amplitude counts in steps of 0.005, so
  // 110 gives 0.55, and the frequency in tenths, so 20 gives 2.
  EXPECT_FLOAT_EQ(point->scaleOscillator.amplitude.result, 110 * 0.005f);
  EXPECT_FLOAT_EQ(point->scaleOscillator.frequency.result, 2.0f);
  EXPECT_EQ(point->alphaOscillator.kind.value, 2);
  EXPECT_FLOAT_EQ(point->size.base.result, 1.0f);
  // Spreads are stored as a percentage taken away from 1: 40 gives 0.6, and for the transparency
  // spread 50 gives 0.5. The transparency itself works the same way, with 10 giving 0.9.
  EXPECT_FLOAT_EQ(point->size.spread.result, 0.6f);
  EXPECT_FLOAT_EQ(point->transparency.result, 0.9f);
  EXPECT_FLOAT_EQ(point->transparency.spread.result, 0.5f);
  // The envelope's fractions are percentages, 20 giving 0.2, but its overall factor on the next
  // line is taken as stored.
  EXPECT_FLOAT_EQ(point->scaleEnvelope.g2.result, 0.2f);
  EXPECT_FLOAT_EQ(point->scaleEnvelope.g7.result, 2.0f);
  EXPECT_FLOAT_EQ(point->alongOscillator.amplitude.result, 7.0f);  // scene units
  EXPECT_EQ(point->acrossOscillator.kind.value, 1);
  // The spin group begins with a 1 that lands in neither of these fields. The 2 after it is
  // firstInt, and the 1 that follows two more numbers is secondInt.
  EXPECT_EQ(point->spin.firstInt.value, 2);
  EXPECT_EQ(point->spin.secondInt.value, 1);
  // Saving must give back the same bytes, which also covers the fields not checked one by one
  // above.
  EXPECT_EQ(test::Saved(*point), f.Str());
  MaybeWriteSeed("point", f.Str());
}

// Defaults matter beyond fresh objects: when an old record lacks a field, Save writes out the
// default that stayed in place, as the version cases below expect. Changing a default here can
// therefore change what old records turn into.
TEST(ParticleStoredForms, FreshSourcesHaveTheirDefaults) {
  ZOR_PSGeomEmit_Sector sector;
  EXPECT_FLOAT_EQ(sector.lifetime.value, 2.0f);
  EXPECT_EQ(sector.count.value, 5u);
  EXPECT_FLOAT_EQ(sector.duration.value, 1.0f);
  EXPECT_FLOAT_EQ(sector.alphaOscillator.amplitude.result, 0.5f);
  EXPECT_FLOAT_EQ(sector.acrossOscillator.amplitude.result, 50.0f);
  EXPECT_FLOAT_EQ(sector.transparency.result, 1.0f);
  EXPECT_FLOAT_EQ(sector.spin.firstJitter.base.result, 2.5f);
  EXPECT_FLOAT_EQ(sector.forces.drag.result, -0.5f);
  EXPECT_FLOAT_EQ(sector.scaleEnvelope.g7.result, 1.0f);
  // The Rect and RectShape helpers of the neighbouring tests rely on this figure being a rectangle
  // from the start.
  EXPECT_NE(dynamic_cast<ZOR_VFigure_Rect*>(sector.figure.Figure()), nullptr);
  EXPECT_EQ(sector.atlasColumns, 1);
  EXPECT_EQ(sector.atlasRows, 1);
  ZOR_PSGeomEmit_Line line;
  EXPECT_EQ(line.path.stepCount, 30);

  const ZOR_PSGeomEmit_Point point;
  const ZOR_PSGeomEmit_Circular circular;
  const ZOR_PSGeomEmit_Rect rect;
  const ZOR_PSGeomEmit_Field field;
  const ZOR_PSGeomEmit_Stream stream;
  const ZOR_PSGeomEmit_Path path;
  const ZOR_PSGeometry_Swarm swarm;
  const ZOR_PSSource_Group group;
  // Each row is a label, the value found and the value expected. Where two values are added in one
  // row, as for the stream's end points, the lengths cannot be negative, so a sum of 0 means that
  // both are 0.
  test::ExpectDefaults({
      {"offset", Vec3Length(sector.offset.value), 0},
      {"scale oscillator", sector.scaleOscillator.kind.value, 0},
      {"scale frequency", sector.scaleOscillator.frequency.result, 5},
      {"scale amplitude", sector.scaleOscillator.amplitude.result, 0.5},
      {"alpha oscillator", sector.alphaOscillator.kind.value, 0},
      {"alpha frequency", sector.alphaOscillator.frequency.result, 5},
      {"along oscillator", sector.alongOscillator.kind.value, 0},
      {"along amplitude", sector.alongOscillator.amplitude.result, 50},
      {"size", sector.size.base.result, 0},
      {"size spread", sector.size.spread.result, 1},
      {"transparency spread", sector.transparency.spread.result, 1},
      // Envelopes: in 0, out 1, start and end 0, overall 1.
      {"envelope u0", sector.scaleEnvelope.g1.result, 0},
      {"envelope fade-in end", sector.scaleEnvelope.g2.result, 0},
      {"envelope fade-out start", sector.scaleEnvelope.g3.result, 1},
      {"envelope u3", sector.scaleEnvelope.g4.result, 1},
      {"envelope start", sector.scaleEnvelope.g5.result, 0},
      {"envelope end", sector.scaleEnvelope.g6.result, 0},
      {"alpha envelope overall", sector.alphaEnvelope.g7.result, 1},
      {"alpha envelope fade-out start", sector.alphaEnvelope.g3.result, 1},
      {"spin direction", sector.spin.firstInt.value, 0},
      {"spin speed spread", sector.spin.firstJitter.spread.result, 1},
      {"spin mode", sector.spin.secondInt.value, 0},
      {"start angle", sector.spin.secondJitter.base.result, 0},
      {"pause", sector.pause.value, 0},
      {"start", sector.start.value, 0},
      {"speed", sector.speed.base.result, 0},
      {"speed spread", sector.speed.spread.result, 1},
      {"attached", sector.attached.value, 0},
      {"sector direction", sector.sector.value, 0},
      {"sector opening", sector.sector.halfWidth.value, 0},
      {"gravity mode", sector.forces.gravityMode.value, 0},
      {"gravity", sector.forces.gravity.result, 0},
      {"drag mode", sector.forces.dragMode.value, 0},
      {"point tilt", point.tilt.value, 0},
      {"point flip", point.flip.value, 0},
      {"point drag", point.forces.drag.result, -0.5},
      {"circular way", circular.rotationWay.value, 0},
      {"circular radial speed", circular.radialSpeed.result, 0},
      {"circular inward", circular.inward.value, 0},
      {"rect spread mode", rect.spreadMode.value, 0},
      {"rect opening", rect.sector.halfWidth.value, 0},
      {"field width", field.width.value, 0},
      {"field depth", field.depth.value, 0},
      {"field perspective", field.perspective.result, 1},
      {"stream ends", Vec3Length(stream.startPoint.value) + Vec3Length(stream.endPoint.value), 0},
      {"stream directions", stream.startDirection.value + stream.endDirection.value, 0},
      {"stream perspective", stream.perspective.value, 0},
      {"path absolute", path.absolute.value, 0},
      {"path steps", path.path.stepCount, 30},
      {"swarm count", swarm.count.value, 0},
      {"swarm speed factor", swarm.speedFactor.result, 0},
      {"swarm frequency", swarm.frequency.result, 0.1},
      {"swarm smoothing", swarm.smoothing.result, 0.02},
      {"swarm box", swarm.width.value + swarm.height.value, 0},
      {"group rows", group.rows.value, 0},
      {"group columns", group.columns.value, 0},
      {"group random", group.random.value, 0},
      {"group phases", group.rowPhase.result + group.columnPhase.result, 0},
  });
  EXPECT_NE(dynamic_cast<ZOR_VFigure_Rect*>(group.shape.Figure()), nullptr);
  EXPECT_TRUE(sector.name.empty());
}

// One version of one kind: the bytes as stored and the bytes Save writes.
struct VersionCase {
  // Also names the seed file, so it must differ from the other cases and be usable in a file name.
  const char* name;
  // Appends the record as it is read. For a kind with one version, or for its newest version,
  // newest builds the same bytes and the case is a plain round trip.
  std::function<void(ByteFixture&)> stored;
  std::function<void(ByteFixture&)> newest;
  // May be null when comparing the saved bytes is enough. It runs before the item is saved, so it
  // must leave the item unchanged.
  std::function<void(ZOR_IOF_Item&)> check;
};

// Takes each case through read, check, save and compare. The checks look at the values in memory,
// while the byte comparison shows that old forms are written in the newest one.
void RunVersions(const std::vector<VersionCase>& cases) {
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ByteFixture stored, newest;
    c.stored(stored);
    c.newest(newest);
    // The class is left open here, since the record itself names it; the case's check narrows it
    // with As.
    const auto item = Read<ZOR_IOF_Item>(stored.Str());
    // A failed assertion leaves this helper, so the cases after it in the same list do not run.
    ASSERT_TRUE(item);
    if (c.check) c.check(*item);
    EXPECT_EQ(test::Saved(*item), newest.Str());
    MaybeWriteSeed(c.name, stored.Str());
  }
}

// Throws instead of returning null, because the checks use the reference at once. GoogleTest
// reports the exception as a failure of the running test.
template <class T>
T& As(ZOR_IOF_Item& item) {
  T* t = dynamic_cast<T*>(&item);
  if (!t) throw std::runtime_error("wrong class");
  return *t;
}

// The arguments follow the order in which the old point and sector emitters stored them:
// direction, opening, radius. SectorFigure takes inner radius, outer radius, direction and opening
// instead, so take care when copying numbers between the two.
void ExpectSector(const ZOR_CustomFigure& figure, uint32_t direction, uint32_t opening, uint32_t radius) {
  const auto* sector = dynamic_cast<const ZOR_VFigure_Sector*>(figure.Figure());
  ASSERT_NE(sector, nullptr);
  // The old forms had a single radius, which becomes the outer one; the inner one has to be 0.
  EXPECT_EQ(sector->innerRadius.value, 0u);
  EXPECT_EQ(sector->outerRadius.value, radius);
  EXPECT_EQ(sector->direction.value, direction);
  EXPECT_EQ(sector->opening.value, opening);
}

void ExpectRect(const ZOR_CustomFigure& figure, uint32_t width, uint32_t height) {
  const auto* rect = dynamic_cast<const ZOR_VFigure_Rect*>(figure.Figure());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->width.value, width);
  EXPECT_EQ(rect->height.value, height);
}

// The emitter level as a version-1 emitter keeping `figure` saves it.
void EmitterWithSector(ByteFixture& f, uint32_t direction, uint32_t opening, uint32_t radius) {
  // The same default fields that EmitterLevel writes, so a record read from one of its version 1
  // levels matches in everything but the figure.
  const test::EmitterFields v;
  f.Level(u"ZOR_PSGeometry_Emitter", 2).F32(v.lifetime).U32(v.count).F32(v.duration).F32(v.pause);
  f.F32(v.start).U32(v.speedBase).U32(v.speedSpread).I32(v.attached);
  // Reorders the numbers for the figure: direction 30, opening 60 and radius 90 are stored as 0,
  // 90, 30, 60.
  test::SectorFigure(f, 0, radius, direction, opening);
  test::GeometryLevel(f);
}

// Differs from EmitterLevel in the size of the rectangle, which is fixed at 6 x 8 there. The
// fields must stay in the order used there, or the expected bytes no longer line up.
void EmitterWithRect(ByteFixture& f, uint32_t width, uint32_t height) {
  const test::EmitterFields v;
  f.Level(u"ZOR_PSGeometry_Emitter", 2).F32(v.lifetime).U32(v.count).F32(v.duration).F32(v.pause);
  f.F32(v.start).U32(v.speedBase).U32(v.speedSpread).I32(v.attached);
  test::RectFigure(f, width, height);
  test::GeometryLevel(f);
}

TEST(ParticleStoredForms, EmitterLevelVersions) {
  // Each level carries its own version. The field emitter's level is 1 in both cases, while the
  // emitter level below it goes from 1, which has no figure, to 2, which has one. A version 1
  // record is thus saved with the default 0 x 0 rectangle added.
  RunVersions({
      {"emitter_1",
       [](ByteFixture& f) { test::EmitterLevel(f.Level(u"ZOR_PSGeomEmit_Field", 1).U32(100).U32(50).U32(20), 1); },
       [](ByteFixture& f) { EmitterWithRect(f.Level(u"ZOR_PSGeomEmit_Field", 1).U32(100).U32(50).U32(20), 0, 0); },
       [](ZOR_IOF_Item& item) {
         auto& field = As<ZOR_PSGeomEmit_Field>(item);
         EXPECT_FLOAT_EQ(field.lifetime.value, 1.5f);
         EXPECT_EQ(field.count.value, 4u);
         EXPECT_FLOAT_EQ(field.start.value, 0.25f);
         EXPECT_FLOAT_EQ(field.speed.base.result, 30.0f);
         // The stored 20 is a percentage taken from 1, giving 0.8; the perspective on the next
         // line is worked out in the same way.
         EXPECT_FLOAT_EQ(field.speed.spread.result, 0.8f);
         EXPECT_FLOAT_EQ(field.perspective.result, 0.8f);
         ExpectRect(field.figure, 0, 0);  // the default figure stays
       }},
      {"emitter_2",
       [](ByteFixture& f) { test::EmitterLevel(f.Level(u"ZOR_PSGeomEmit_Field", 1).U32(100).U32(50).U32(20)); },
       [](ByteFixture& f) { test::EmitterLevel(f.Level(u"ZOR_PSGeomEmit_Field", 1).U32(100).U32(50).U32(20)); },
       [](ZOR_IOF_Item& item) { ExpectRect(As<ZOR_PSGeomEmit_Field>(item).figure, 6, 8); }},
  });
}

TEST(ParticleStoredForms, PointEmitterVersions) {
  // Builds the version 3 record that the three cases are saved as: tilt, forces with a drag mode,
  // flip, then the emitter level. The sector flag picks the figure made from a version 1 record in
  // place of the stored 6 x 8 rectangle.
  const auto newest = [](ByteFixture& f, int32_t flip, int32_t dragMode, bool sector) {
    test::Forces(f.Level(u"ZOR_PSGeomEmit_Point", 3).I32(1), 2, dragMode).I32(flip);
    if (sector)
      EmitterWithSector(f, 30, 60, 90);
    else
      test::EmitterLevel(f);
  };
  RunVersions({
      {"point_emitter_1",
       [](ByteFixture& f) {
         // Version 1 keeps direction, opening and radius in the point emitter's own level, ahead
         // of the tilt. Its emitter level must then be version 1 too, as the figure is made from
         // these three numbers.
         test::Forces(f.Level(u"ZOR_PSGeomEmit_Point", 1).U32(30).U32(60).U32(90).I32(1), 1);
         test::EmitterLevel(f, 1);
       },
       [&](ByteFixture& f) { newest(f, 0, 3, true); },
       [](ZOR_IOF_Item& item) {
         auto& point = As<ZOR_PSGeomEmit_Point>(item);
         ExpectSector(point.figure, 30, 60, 90);
         // Forces with header 1 store no drag mode and are read as mode 3, and that 3 is then
         // saved under header 2.
         EXPECT_EQ(point.forces.dragMode.value, 3);  // older forces drag linearly
         EXPECT_EQ(point.tilt.value, 1);
       }},
      {"point_emitter_2",
       [](ByteFixture& f) { test::EmitterLevel(test::Forces(f.Level(u"ZOR_PSGeomEmit_Point", 2).I32(1), 2, 1)); },
       [&](ByteFixture& f) { newest(f, 0, 1, false); },
       [](ZOR_IOF_Item& item) {
         auto& point = As<ZOR_PSGeomEmit_Point>(item);
         EXPECT_EQ(point.forces.dragMode.value, 1);
         EXPECT_EQ(point.forces.gravityMode.value, 1);
         EXPECT_FLOAT_EQ(point.forces.gravity.result, 20.0f);
         ExpectRect(point.figure, 6, 8);
       }},
      {"point_emitter_3",
       [](ByteFixture& f) {
         // The flip comes after the forces group and before the emitter level, which is why it is
         // chained onto what Forces returns.
         test::EmitterLevel(test::Forces(f.Level(u"ZOR_PSGeomEmit_Point", 3).I32(1), 2, 2).I32(1));
       },
       [&](ByteFixture& f) { newest(f, 1, 2, false); },
       [](ZOR_IOF_Item& item) { EXPECT_EQ(As<ZOR_PSGeomEmit_Point>(item).flip.value, 1); }},
  });
}

TEST(ParticleStoredForms, CircularSectorAndRectVersions) {
  RunVersions({
      {"circular_1", [](ByteFixture& f) { test::EmitterLevel(f.Level(u"ZOR_PSGeomEmit_Circular", 1).I32(2)); },
       [](ByteFixture& f) {
         // Version 2 adds the radial speed, its spread and the inward switch. Their defaults are
         // written as 0, although a stored spread of 0 stands for a result of 1.
         test::EmitterLevel(f.Level(u"ZOR_PSGeomEmit_Circular", 2).I32(2).U32(0).U32(0).I32(0));
       },
       [](ZOR_IOF_Item& item) { EXPECT_EQ(As<ZOR_PSGeomEmit_Circular>(item).rotationWay.value, 2); }},
      {"circular_2",
       [](ByteFixture& f) {
         test::EmitterLevel(f.Level(u"ZOR_PSGeomEmit_Circular", 2).I32(1).U32(40).U32(25).I32(1));
       },
       [](ByteFixture& f) {
         test::EmitterLevel(f.Level(u"ZOR_PSGeomEmit_Circular", 2).I32(1).U32(40).U32(25).I32(1));
       },
       [](ZOR_IOF_Item& item) {
         auto& circular = As<ZOR_PSGeomEmit_Circular>(item);
         EXPECT_FLOAT_EQ(circular.radialSpeed.result, 40.0f);
         // The stored 25 is taken away from 100 per cent, which leaves 0.75.
         EXPECT_FLOAT_EQ(circular.radialSpeed.spread.result, 0.75f);
         EXPECT_EQ(circular.inward.value, 1);
       }},
      {"sector_1",
       [](ByteFixture& f) {
         // Five numbers in a row that part ways on reading: 10, 20 and 30 become the direction,
         // opening and radius of the figure, while 270 and 45 stay with the emitter as its sector.
         test::Forces(f.Level(u"ZOR_PSGeomEmit_Sector", 1).U32(10).U32(20).U32(30).U32(270).U32(45), 1);
         test::EmitterLevel(f, 1);
       },
       [](ByteFixture& f) {
         // Just the emitter's own sector is left in this level. The forces gain header 2 with drag
         // mode 3, and the figure moves down into the emitter level.
         test::Forces(f.Level(u"ZOR_PSGeomEmit_Sector", 2).U32(270).U32(45), 2, 3);
         EmitterWithSector(f, 10, 20, 30);
       },
       [](ZOR_IOF_Item& item) {
         auto& sector = As<ZOR_PSGeomEmit_Sector>(item);
         ExpectSector(sector.figure, 10, 20, 30);
         EXPECT_EQ(sector.sector.value, 270u);
         EXPECT_EQ(sector.sector.halfWidth.value, 45u);
       }},
      {"sector_2",
       [](ByteFixture& f) {
         // Drag mode 0 is stored explicitly and must come back as 0; the 3 used for older forces
         // may not replace it.
         test::EmitterLevel(test::Forces(f.Level(u"ZOR_PSGeomEmit_Sector", 2).U32(90).U32(30), 2, 0));
       },
       [](ByteFixture& f) {
         test::EmitterLevel(test::Forces(f.Level(u"ZOR_PSGeomEmit_Sector", 2).U32(90).U32(30), 2, 0));
       },
       nullptr},
      {"rect_1",
       [](ByteFixture& f) {
         // The first two numbers are the width and height that become the figure, and the last two
         // are the emitter's sector.
         test::Forces(f.Level(u"ZOR_PSGeomEmit_Rect", 1).U32(40).U32(20).U32(90).U32(30), 1);
         test::EmitterLevel(f, 1);
       },
       [](ByteFixture& f) {
         // Version 1 goes straight to version 3, so this record gains both a figure in the emitter
         // level and a spread mode of 0 after the forces.
         test::Forces(f.Level(u"ZOR_PSGeomEmit_Rect", 3).U32(90).U32(30), 2, 3).I32(0);
         EmitterWithRect(f, 40, 20);
       },
       [](ZOR_IOF_Item& item) { ExpectRect(As<ZOR_PSGeomEmit_Rect>(item).figure, 40, 20); }},
      {"rect_2",
       [](ByteFixture& f) {
         test::EmitterLevel(test::Forces(f.Level(u"ZOR_PSGeomEmit_Rect", 2).U32(90).U32(30), 2, 1));
       },
       [](ByteFixture& f) {
         // The one change from version 2 is the spread mode, added as 0 after the forces.
         test::EmitterLevel(test::Forces(f.Level(u"ZOR_PSGeomEmit_Rect", 3).U32(90).U32(30), 2, 1).I32(0));
       },
       nullptr},
      {"rect_3",
       [](ByteFixture& f) {
         // A spread mode of 1 differs from the default, so a reader that skipped the field would
         // show up here.
         test::EmitterLevel(test::Forces(f.Level(u"ZOR_PSGeomEmit_Rect", 3).U32(90).U32(30), 2, 1).I32(1));
       },
       [](ByteFixture& f) {
         test::EmitterLevel(test::Forces(f.Level(u"ZOR_PSGeomEmit_Rect", 3).U32(90).U32(30), 2, 1).I32(1));
       },
       [](ZOR_IOF_Item& item) { EXPECT_EQ(As<ZOR_PSGeomEmit_Rect>(item).spreadMode.value, 1); }},
  });
}

// Serves as both the stored and the newest form, as this kind has one version here. The six floats
// are the start and end points, followed by the two directions and the perspective switch, and
// each number is different so that swapped fields are noticed.
void StreamLevel(ByteFixture& f) {
  f.Level(u"ZOR_PSGeomEmit_Stream", 1).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).U32(30).U32(120).I32(1);
  test::EmitterLevel(f);
}

// An L-shaped path with legs of 100 and 50, which makes 150 in all for the length check of the
// path case.
void LineNodes(ByteFixture& f) { test::Nodes(f, {{0, 0}, {100, 0}, {100, 50}}); }

TEST(ParticleStoredForms, FieldStreamLineAndPath) {
  RunVersions({
      {"stream", StreamLevel, StreamLevel,
       [](ZOR_IOF_Item& item) {
         auto& stream = As<ZOR_PSGeomEmit_Stream>(item);
         EXPECT_EQ(stream.endPoint.value, (Vec3{4, 5, 6}));
         EXPECT_EQ(stream.endDirection.value, 120u);
         EXPECT_EQ(stream.perspective.value, 1);
       }},
      {"line_1",
       [](ByteFixture& f) {
         // In version 1 the nodes lie directly in the line emitter's own level. Version 2 puts
         // them in a ZOR_PSGeometry_Line level, which the path emitter uses too.
         LineNodes(f.Level(u"ZOR_PSGeomEmit_Line", 1));
         test::EmitterLevel(f);
       },
       [](ByteFixture& f) {
         LineNodes(f.Level(u"ZOR_PSGeomEmit_Line", 2).Level(u"ZOR_PSGeometry_Line", 1));
         test::EmitterLevel(f);
       },
       [](ZOR_IOF_Item& item) {
         auto& line = As<ZOR_PSGeomEmit_Line>(item);
         EXPECT_EQ(line.path.nodes.size(), 3u);
         // The samples are not in the record; they are worked out from the nodes, so a reader that
         // left out the rebuild would leave the path without any.
         EXPECT_FALSE(line.path.samples.empty());  // rebuilt after reading
       }},
      {"line_2",
       [](ByteFixture& f) {
         LineNodes(f.Level(u"ZOR_PSGeomEmit_Line", 2).Level(u"ZOR_PSGeometry_Line", 1));
         test::EmitterLevel(f);
       },
       [](ByteFixture& f) {
         LineNodes(f.Level(u"ZOR_PSGeomEmit_Line", 2).Level(u"ZOR_PSGeometry_Line", 1));
         test::EmitterLevel(f);
       },
       nullptr},
      {"path",
       [](ByteFixture& f) {
         // The fields before the nodes are the absolute switch, the sector's direction of 45 and
         // its half width of 90.
         LineNodes(f.Level(u"ZOR_PSGeomEmit_Path", 1).I32(1).U32(45).U32(90).Level(u"ZOR_PSGeometry_Line", 1));
         test::EmitterLevel(f);
       },
       [](ByteFixture& f) {
         LineNodes(f.Level(u"ZOR_PSGeomEmit_Path", 1).I32(1).U32(45).U32(90).Level(u"ZOR_PSGeometry_Line", 1));
         test::EmitterLevel(f);
       },
       [](ZOR_IOF_Item& item) {
         auto& path = As<ZOR_PSGeomEmit_Path>(item);
         EXPECT_EQ(path.absolute.value, 1);
         EXPECT_EQ(path.sector.halfWidth.value, 90u);
         // The legs add up to 150. The bound lies a little lower, so a sampled length just short
         // of that still passes.
         EXPECT_GT(TotalLength(path.path.samples), 149.0f);
       }},
  });
}

TEST(ParticleStoredForms, PointTraceSwarmAndGroupSources) {
  // Gives the same builder as both the stored and the newest form, for kinds whose record is saved
  // back unchanged.
  const auto same = [](std::function<void(ByteFixture&)> make) { return std::pair{make, make}; };
  const auto trace = same([](ByteFixture& f) { test::GeometryLevel(f.Level(u"ZOR_PSGeometry_Trace", 1)); });
  const auto swarm = same([](ByteFixture& f) {
    // The numbers are the count, speed factor, frequency and smoothing, then the width and height
    // of the box.
    test::GeometryLevel(f.Level(u"ZOR_PSGeometry_Swarm", 1).U32(12).U32(50).U32(20).U32(10).U32(300).U32(200));
  });
  const auto group = same([](ByteFixture& f) {
    // Rows, columns, the random switch and the two phases in degrees. The group does not go
    // straight to the geometry level: a ZOR_PtclSys_Source level with the shape figure comes
    // between them, so the order of these two statements is the order of the record.
    f.Level(u"ZOR_PSSource_Group", 1).U32(3).U32(4).I32(0).U32(90).U32(180);
    test::GeometryLevel(test::SectorFigure(f.Level(u"ZOR_PtclSys_Source", 1), 0, 50, 0, 90));
  });
  RunVersions({
      {"trace", trace.first, trace.second, [](ZOR_IOF_Item& item) { As<ZOR_PSGeometry_Trace>(item); }},
      {"swarm", swarm.first, swarm.second,
       [](ZOR_IOF_Item& item) {
         auto& swarm = As<ZOR_PSGeometry_Swarm>(item);
         EXPECT_EQ(swarm.count.value, 12u);
         // A stored 25 is a factor of 1, so 50 gives 2.
         EXPECT_FLOAT_EQ(swarm.speedFactor.result, 2.0f);
         // Frequency and smoothing have a floor that the stored number adds to: a frequency of 20
         // gives 0.5 where 0 gives 0.1, and a smoothing of 10 gives 0.22 where 0 gives 0.02.
         EXPECT_FLOAT_EQ(swarm.frequency.result, 0.5f);
         EXPECT_FLOAT_EQ(swarm.smoothing.result, 0.22f);
         EXPECT_EQ(swarm.height.value, 200u);
       }},
      {"group", group.first, group.second,
       [](ZOR_IOF_Item& item) {
         auto& group = As<ZOR_PSSource_Group>(item);
         EXPECT_EQ(group.rows.value, 3u);
         EXPECT_EQ(group.columns.value, 4u);
         // The stored 180 degrees are kept as radians.
         EXPECT_NEAR(group.columnPhase.result, 3.14159265f, 1e-5f);
         // SectorFigure was given 0, 50, 0, 90, which is direction 0, opening 90 and radius 50 in
         // the order used here.
         ExpectSector(group.shape, 0, 90, 50);
       }},
  });
}

TEST(ParticleStoredForms, ASourceReadByKindDropsOtherKindsAndRefusesBadStreams) {
  // The tree node reads its source by kind: a physics there is dropped.
  {
    test::MemoryArchive m(test::ConstGroup(2).Str());
    EXPECT_EQ(m.archive.ReadItemAs<ZOR_PtclSys_Geometry>(), nullptr);
    // The record of the wrong kind is dropped but read to its end. If bytes were left over,
    // whatever follows it in a stream would be read from the wrong place.
    EXPECT_EQ(m.BytesLeft(), 0u);
  }
  ByteFixture f;
  test::GeometryLevel(f.Level(u"ZOR_PSGeometry_Trace", 1));
  {
    test::MemoryArchive m(f.Str());
    // The counterpart of the case above: a record of the wanted kind does come back, so the null
    // there is due to the kind and not to the way of reading.
    EXPECT_NE(m.archive.ReadItemAs<ZOR_PtclSys_Geometry>(), nullptr);
  }
  ByteFixture sector;
  test::Forces(sector.Level(u"ZOR_PSGeomEmit_Sector", 2).U32(90).U32(30), 2);
  test::EmitterLevel(sector);
  const std::string whole = sector.Str();
  // Cuts after 6 bytes, at a quarter, at half and just before the last byte. Each has to end in
  // StreamFormatError; a partly filled source must not be returned.
  for (size_t keep : {size_t(6), whole.size() / 4, whole.size() / 2, whole.size() - 1})
    EXPECT_THROW(test::LoadWhole<ZOR_IOF_Item>(whole.substr(0, keep)), StreamFormatError) << keep;
  ByteFixture unknownFigure;
  test::Forces(unknownFigure.Level(u"ZOR_PSGeomEmit_Sector", 2).U32(90).U32(30), 2);
  // The emitter fields are complete, so the reader gets as far as the figure and meets a class
  // name there that it does not know.
  unknownFigure.Level(u"ZOR_PSGeometry_Emitter", 2).F32(1).U32(1).F32(1).F32(0).F32(0).U32(0).U32(0).I32(0);
  unknownFigure.Level(u"ZOR_VFigure_Blob", 1);
  EXPECT_THROW(test::LoadWhole<ZOR_IOF_Item>(unknownFigure.Str()), StreamFormatError);
  ByteFixture unknown;
  // ZOR_PSGeometry_Line is valid as an inner level of the line and path emitters. As the outermost
  // class of a record it is refused, even with a complete geometry level after it.
  test::GeometryLevel(unknown.Level(u"ZOR_PSGeometry_Line", 1));
  EXPECT_THROW(test::LoadWhole<ZOR_IOF_Item>(unknown.Str()), StreamFormatError);  // never read on its own
}

}  // namespace
}  // namespace zor
