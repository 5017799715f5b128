#pragma once
#include <cstdint>
#include <string_view>
#include <map>
#include <memory>
#include <vector>

#include "core/guid.h"
#include "core/io/stored_item.h"
#include "core/params/undo_ctrl.h"
#include "core/safe_ptr.h"
#include "core/timing/smart_timing.h"
#include "core/zor_string.h"

namespace zor {

class TQ_IOF_Archive;
class ZOR_RenderObj;
class TQ_ABObj;
class TQ_ImageFileLink;
class GroupNode;
struct RectF;

// An object's icon in the editor: an image link (null for none), a second
// pointer, a flag and a scale.
struct IconLink {
  const TQ_ImageFileLink* image = nullptr;
  const void* second = nullptr;
  bool flag = false;
  float scale = 1.0f;
};

// The data part every scene object shares: restart-on-show flag, timing, the
// object's own clock and its GUID.
class ZOR_RenderObjData : public TQ_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_RenderObjData";
  static constexpr uint32_t kVersion = 2;

  ZOR_RenderObjData() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  virtual bool QueryFlag(int32_t) { return false; }
  virtual bool AdjustTimeline(ZOR_Timing* timeline, int32_t) { return false; }
  // Puts the animation state back to its start.
  virtual void Restart() {}
  virtual void OnResetDevice() {}
  virtual void OnLostDevice() {}

  ZOR_Timing* Timeline() const { return timing.Current(); }

  MediaParamT<int32_t> restartOnShow{1};
  ZOR_SmartTiming timing;
  float lastTime = 0.0f;
  float localTime = 0.0f;
  Guid guid;
  bool keepGuid = true;

 protected:
  // Copies every field; the timelines are shared with `source`, not duplicated.
  ZOR_RenderObjData(const ZOR_RenderObjData& source);
};

// Appends the view rectangle {0, 0, view width, view height} of the current
// render context (all zero without one) and answers true: the bounds of a
// scene object that may draw anywhere in the view.
bool AppendViewRect(std::vector<RectF>& rects);

using RenderObjList = SafePtrVector<ZOR_RenderObj>;
// Render objects built during one slide's preparation, by GUID.
using GuidSharingMap = std::map<Guid, TQ_SafePtr<ZOR_RenderObj>>;

// A scene object as stored. Families write their own level and then this one.
class TQ_ABObj_Constructor : public ZOR_RenderObjData {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ABObj_Constructor";
  static constexpr uint32_t kVersion = 4;
  static constexpr int32_t kKind = 3;

  TQ_ABObj_Constructor() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The "TQ_ABObj_Constructor" level with its stored version; older versions
  // carry the timing as a legacy block, or none at all.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Hover, with client pixels: non-zero when the object set the cursor.
  virtual int32_t OnMouseMove(int32_t x, int32_t y) { return 0; }
  virtual void OnClick(int32_t x, int32_t y) {}
  virtual int32_t GetKind() const { return kKind; }
  // The editor's icon; `play` non-zero also previews the object where it can.
  virtual IconLink GetIconLink(int32_t play) { return {}; }
  // Appends the object's bounding rectangles {left, top, width, height}; by
  // default the whole view (AppendViewRect).
  virtual bool CollectBoundRects(std::vector<RectF>& rects) { return AppendViewRect(rects); }
  // The group node this object belongs to, found through the GUID map; a group
  // constructor answers with its own node.
  virtual GroupNode* GetGroupNode() const;
  // A new render object that owns a copy of this constructor.
  virtual std::unique_ptr<TQ_ABObj> CreateRenderObject() const = 0;
  // Gives `twin`, this constructor read back from its stored form to stand
  // in for its render object (TQ_ABObj::TwinAt), what the stored form leaves
  // out and the twin shares with this object rather than makes anew.
  virtual void ShareWithTwin(TQ_ABObj_Constructor& twin) const {}
  // Appends this object's render object to `list`, sharing one among objects of
  // equal non-zero GUID within `sharing`.
  virtual void GetOrCreateRenderObject(RenderObjList& list, GuidSharingMap& sharing) const;

  MediaParamT<uint32_t> depth{100};
  zor_string name;
  int32_t editorTag = 0;
  Guid parentGroup;

 protected:
  // The copy a render object owns: data, depth, name and tag; no parent group.
  TQ_ABObj_Constructor(const TQ_ABObj_Constructor& source);
};

}  // namespace zor
