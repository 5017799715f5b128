/*
 * Registers the graph kinds and reads and writes their nested records. Each Save writes its
 * class's own level header, then its fields, and ends with the ZOR_VGraph level from SaveFields.
 * Each Load starts after that first header, whose version comes in as an argument, and consumes
 * the rest in the same order, so both sides must change together.
 */
#include "core/graphs/value_graph.h"

#include "core/io/archive.h"
#include "core/io/registry.h"

namespace zor {
namespace {

// Stored size of one point: two 4-byte floats, x then y.
constexpr uint32_t kPointBytes = 8;
}  // namespace

bool RegisterGraphClasses() {
  RegisterStoredClass<ZOR_VGraph_Const, ZOR_VGraph>();
  RegisterStoredClass<ZOR_VGraph_Line, ZOR_VGraph>();
  RegisterStoredClass<ZOR_VGraph_StraightLine, ZOR_VGraph>();
  RegisterStoredClass<ZOR_VGraph_GradientLine, ZOR_VGraph>();
  RegisterStoredClass<ZOR_VGraph_QBezier, ZOR_VGraph>();
  return true;
}

std::unique_ptr<ZOR_VGraph> ZOR_VGraph::CreateByClassName(const char* name) {
  // Registering first means the lookup does not depend on an earlier call to RegisterGraphClasses.
  RegisterGraphClasses();
  return CreateByAsciiName<ZOR_VGraph>(name);
}

void ZOR_VGraph::SaveFields(TQ_IOF_Archive& archive) { archive.WriteLevelHeader(kStoredName, kVersion); }

// Consumes the closing ZOR_VGraph level; a constant has no fields before it.
void ZOR_VGraph_Const::Load(TQ_IOF_Archive& archive, uint32_t) { archive.ReadLevelHeader(); }

bool ZOR_VGraph_Const::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveFields(archive);
  return true;
}

bool ZOR_VGraph_Line::GetPoint(uint32_t index, float& outX, float& outY) const {
  // An index past the end leaves outX and outY untouched.
  if (index >= points_.size()) return false;
  outX = points_[index].x;
  outY = points_[index].y;
  return true;
}

void ZOR_VGraph_Line::SetPoints(const std::vector<GraphPoint>& points) {
  // Points() returns a reference to points_, so a caller can hand the same vector back; nothing is
  // copied then.
  if (&points != &points_) points_ = points;
}

void ZOR_VGraph_Line::LoadPoints(TQ_IOF_Archive& archive) {
  const uint32_t count = archive.ReadCount(kPointBytes);
  // The old points go before new ones are appended. A count of 0 leaves the line empty, and an
  // empty line evaluates to 0.
  points_.clear();
  points_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    GraphPoint p;
    archive.Read(p.x);
    archive.Read(p.y);
    points_.push_back(p);
  }
}

void ZOR_VGraph_Line::WritePoints(TQ_IOF_Archive& archive) const {
  archive.Write(static_cast<uint32_t>(points_.size()));
  for (const GraphPoint& p : points_) {
    archive.Write(p.x);
    archive.Write(p.y);
  }
}

void ZOR_VGraph_Line::LoadLineFields(TQ_IOF_Archive& archive) {
  LoadPoints(archive);
  archive.ReadLevelHeader();
}

void ZOR_VGraph_Line::SaveLineFields(TQ_IOF_Archive& archive) const {
  WritePoints(archive);
  SaveFields(archive);
}

void ZOR_VGraph_Line::LoadWithEditorValues(TQ_IOF_Archive& archive, std::span<float> values) {
  // No count is stored for these floats: the span's length decides, 4 for the gradient kind and 6
  // for the Bezier kind, so resizing either array changes the format.
  for (float& v : values) archive.Read(v);
  archive.ReadLevelHeader();
  LoadLineFields(archive);
}

void ZOR_VGraph_Line::SaveWithEditorValues(TQ_IOF_Archive& archive, std::span<const float> values) const {
  for (float v : values) archive.Write(v);
  // The inner level names the line class, not the derived kind. A gradient line with two points is
  // thus its own header, 4 floats, this header, the count 2, 4 floats and the closing level.
  archive.WriteLevelHeader(ZOR_VGraph_Line::kStoredName, ZOR_VGraph_Line::kVersion);
  SaveLineFields(archive);
}

void ZOR_VGraph_Line::Load(TQ_IOF_Archive& archive, uint32_t) { LoadLineFields(archive); }

bool ZOR_VGraph_Line::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveLineFields(archive);
  return true;
}

ZOR_VGraph_StraightLine::ZOR_VGraph_StraightLine() { SetPoints({{0.0f, 1.0f}, {1.0f, 0.0f}}); }

// The body matches ZOR_VGraph_Line::Save, but kStoredName here resolves to this class's name. The
// inherited Load fits because no inner line level is written.
bool ZOR_VGraph_StraightLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveLineFields(archive);
  return true;
}

void ZOR_VGraph_GradientLine::Load(TQ_IOF_Archive& archive, uint32_t) { LoadWithEditorValues(archive, gradientValues); }

bool ZOR_VGraph_GradientLine::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveWithEditorValues(archive, gradientValues);
  return true;
}

void ZOR_VGraph_QBezier::Load(TQ_IOF_Archive& archive, uint32_t) { LoadWithEditorValues(archive, bezierValues); }

bool ZOR_VGraph_QBezier::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  SaveWithEditorValues(archive, bezierValues);
  return true;
}

}  // namespace zor
