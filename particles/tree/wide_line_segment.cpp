/*
 * Keeps an ordered list of line segments that can be edited, and reads and writes it as a count
 * followed by each segment. A segment's fields carry no names or tags, so Load and Save must keep
 * the same order. The list holds its segments through safe pointers, and reordering swaps those
 * pointers, not the segments' contents.
 */
#include "particles/tree/wide_line_segment.h"

#include <utility>

#include "core/io/archive.h"
#include "core/io/path_text.h"

namespace zor {

ZOR_StraightWidehtLine::ZOR_StraightWidehtLine() {
  transparency.jitter.base.scale = -0.01f;
  transparency.jitter.base.offset = 1.0f;
  // Scale and offset were assigned directly, so the result has to be brought up to date; a stored
  // 30 then means opacity 0.7.
  transparency.jitter.base.Recompute();
  width.jitter.base.SetValue(25);
}

void ZOR_StraightWidehtLine::Load(TQ_IOF_Archive& archive) {
  int32_t dropped = 0;
  // The two ints are read only to move past them; the segment keeps its own first and second,
  // which Save writes back.
  archive.Read(dropped);
  archive.Read(dropped);
  length.LoadRaw(archive);
  transparency.Load(archive);
  width.Load(archive);
}

void ZOR_StraightWidehtLine::Save(TQ_IOF_Archive& archive) const {
  archive.Write(second);
  archive.Write(first);
  length.Save(archive);
  transparency.Save(archive);
  width.Save(archive);
}

ZOR_PtclSysNode_Line_LineSegments::ZOR_PtclSysNode_Line_LineSegments() {
  items.emplace_back(new ZOR_StraightWidehtLine);
}

void ZOR_PtclSysNode_Line_LineSegments::AddItem() {
  // Removing and clearing leave current as it was, so it can point past the end; that counts as no
  // current segment.
  const bool hadCurrent = current >= 0 && current < Count();
  TQ_SafePtr<ZOR_StraightWidehtLine> item(new ZOR_StraightWidehtLine);
  if (hadCurrent) {
    // With current 2 the new segment lands at index 3, and current stays on the old one.
    items.insert(items.begin() + current + 1, item);
  } else {
    items.push_back(item);
    current = 0;
    NotifyListeners(nullptr);
  }
}

void ZOR_PtclSysNode_Line_LineSegments::RemoveAt(int32_t index) {
  if (index >= 0 && index < Count()) items.erase(items.begin() + index);
}

int32_t ZOR_PtclSysNode_Line_LineSegments::MoveUp(int32_t index) {
  // The first segment has nothing above it; 0 tells the caller that nothing moved.
  if (index <= 0 || index >= Count()) return 0;
  std::swap(items[size_t(index)], items[size_t(index) - 1]);
  return 1;
}

int32_t ZOR_PtclSysNode_Line_LineSegments::MoveDown(int32_t index) {
  if (index < 0 || index + 1 >= Count()) return 0;
  std::swap(items[size_t(index)], items[size_t(index) + 1]);
  return 1;
}

zor_string ZOR_PtclSysNode_Line_LineSegments::ItemName(int32_t index) {
  return FormatWideString(u"Segment %02d", index + 1);
}

void ZOR_PtclSysNode_Line_LineSegments::Load(TQ_IOF_Archive& archive) {
  items.clear();
  // Every segment takes at least its two ints, length and two jitter pairs.
  const uint32_t count = archive.ReadCount(28);
  for (uint32_t i = 0; i < count; ++i) {
    TQ_SafePtr<ZOR_StraightWidehtLine> item(new ZOR_StraightWidehtLine);
    item->Load(archive);
    items.push_back(item);
  }
  current = 0;
  NotifyListeners(nullptr);
}

void ZOR_PtclSysNode_Line_LineSegments::Save(TQ_IOF_Archive& archive) const {
  archive.Write(uint32_t(items.size()));
  for (const auto& item : items) item->Save(archive);
}

}  // namespace zor
