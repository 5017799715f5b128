/*
 * Reads and writes the stored form of scene objects and turns them into render objects. Each
 * level's Save writes a header and its own fields, and a scene object then hands on to the shared
 * data level. Load takes the fields back in that same order, branching on the stored version. The
 * group lookup and render object sharing both work by GUID.
 */
#include "player/show/scene_object.h"

#include "core/io/archive.h"
#include "core/timing/legacy_time_line_control.h"
#include "player/render/render_context.h"
#include "player/show/guid_map.h"
#include "player/show/render_object.h"

namespace zor {

bool AppendViewRect(std::vector<RectF>& rects) {
  const RenderContext* context = CurrentRenderContext();
  rects.push_back(context ? RectF{0, 0, context->viewSize.x, context->viewSize.y} : RectF{});
  return true;
}

ZOR_RenderObjData::ZOR_RenderObjData(const ZOR_RenderObjData& source)
    : TQ_IOF_Item(),
      restartOnShow(source.restartOnShow),
      timing(source.timing),
      lastTime(source.lastTime),
      localTime(source.localTime),
      guid(source.guid),
      keepGuid(source.keepGuid) {}

void ZOR_RenderObjData::Load(TQ_IOF_Archive& archive, uint32_t version) {
  archive.ReadGuid(guid);
  timing.Load(archive, archive.ReadLevelHeader());
  // A version 1 level ends before this flag, which then keeps its value, 1 by default.
  if (version >= 2) restartOnShow.LoadRaw(archive);
}

bool ZOR_RenderObjData::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.WriteGuid(guid);
  timing.Save(archive);
  restartOnShow.Save(archive);
  return true;
}

TQ_ABObj_Constructor::TQ_ABObj_Constructor(const TQ_ABObj_Constructor& source)
    : ZOR_RenderObjData(source), depth(source.depth), name(source.name), editorTag(source.editorTag) {}

void TQ_ABObj_Constructor::Load(TQ_IOF_Archive& archive, uint32_t version) {
  archive.Read(name);
  if (version <= 1) {
    timing.value = ZOR_SmartTiming::kContinuous;
    timing.NotifyListeners(nullptr);
    return;
  }
  if (version >= 3) depth.LoadRaw(archive);  // version 2 carries no depth: it stays 100
  if (version <= 3) {
    TQ_TimeLineControl legacy;
    legacy.ReadBody(archive, archive.ReadLevelHeader());
    // Versions 2 and 3 end with this block, so no GUID is read: a fresh object keeps a null one
    // and gets a render object of its own.
    legacy.ConvertInto(timing);
    return;
  }
  ZOR_RenderObjData::Load(archive, archive.ReadLevelHeader());
}

bool TQ_ABObj_Constructor::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  archive.Write(name);
  depth.Save(archive);
  return ZOR_RenderObjData::Save(archive);
}

GroupNode* TQ_ABObj_Constructor::GetGroupNode() const {
  // Stored parent GUIDs may form a cycle; the chain of parents is followed only
  // so far, then the object counts as belonging to no group.
  static constexpr int kMaxChain = 64;
  static thread_local int chain = 0;
  if (parentGroup.IsNull() || chain >= kMaxChain) return nullptr;
  const TQ_ABObj* group = GuidMap::Instance().Find(parentGroup);
  if (!group) return nullptr;
  // The count spans the nested calls and must be undone after each. If two parents name each
  // other, the 65th call finds 64 and answers null, and unwinding brings the count back to 0.
  ++chain;
  GroupNode* node = group->Constructor().GetGroupNode();
  --chain;
  return node;
}

void TQ_ABObj_Constructor::GetOrCreateRenderObject(RenderObjList& list, GuidSharingMap& sharing) const {
  if (!guid.IsNull()) {
    const auto it = sharing.find(guid);
    if (it != sharing.end()) {
      list.push_back(it->second);
      return;
    }
  }
  TQ_SafePtr<ZOR_RenderObj> shared(CreateRenderObject());
  list.push_back(shared);
  // A null GUID is entered too, but the check above never looks it up.
  sharing.insert_or_assign(guid, shared);
}

}  // namespace zor
