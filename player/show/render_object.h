#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "player/render/slide_draw_item.h"
#include "player/show/scene_object.h"
#include "player/show/show_root.h"

namespace zor {

class TQ_2D_Light;

// A render object: built from a scene object when its slide is prepared,
// advanced with the slide's clock and drawn every frame.
class ZOR_RenderObj : public SlideDrawItem {
 public:
  explicit ZOR_RenderObj(ZOR_RenderObjData* data) : data_(data) {}
  ZOR_RenderObj(const ZOR_RenderObj&) = delete;
  ZOR_RenderObj& operator=(const ZOR_RenderObj&) = delete;

  virtual void Draw(TQ_2D_Light& renderer) {}
  // The renderer's entry for one object: its own pass first when it needs one.
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;
  // 1 when the object must be drawn into an off-screen pass of its own;
  // inactive objects answer 0.
  int32_t NeedsPass() const override { return 0; }
  bool ReadsComposedBackground() const override { return false; }
  bool SetsPassFlag() const override { return false; }
  bool IsActive() const override { return active_; }
  uint32_t DepthPercent() const override { return 100; }
  virtual void SetActive(bool active) { active_ = active; }
  // Called when the object's slide is shown.
  virtual void Replay();
  // The point of the object group that holds the object, handed on every
  // frame; objects that follow their group override it.
  virtual void SetOriginOffset(float x, float y, float z) {}
  virtual void SetMaskStamp(uint64_t id, int32_t) {}
  virtual void ResetTime();
  ZOR_SmartTiming& GetTiming() const { return data_->timing; }
  bool QueryData(int32_t query) const { return data_ && data_->QueryFlag(query); }
  // Advances the animation to the object's local time.
  virtual void Update(float localTime) = 0;

  // The per-frame step with the slide-local time t. A t below the previous
  // one moves the local time back by the difference.
  void AdvanceTime(float t);
  void StartTimeline();
  void DataOnLostDevice() { data_->OnLostDevice(); }

  ZOR_RenderObjData& Data() const { return *data_; }

 private:
  bool active_ = true;
  ZOR_RenderObjData* data_;
};

// The render object of a scene object: owns its constructor copy and is
// registered in the GUID map under the copy's GUID.
class TQ_ABObj : public ZOR_RenderObj, public PointerTarget {
 public:
  static constexpr int32_t kGroupKind = 10;

  explicit TQ_ABObj(std::unique_ptr<TQ_ABObj_Constructor> constructor);
  ~TQ_ABObj() override;

  uint32_t DepthPercent() const override { return constructor_->depth.value; }
  virtual void OnViewSizeChanged() {}
  virtual int32_t GetKind() const { return constructor_->GetKind(); }
  virtual bool HitTest(int32_t x, int32_t y) const { return false; }
  // The constructor's bounding rectangles; objects with particles or sprites
  // give one rectangle each.
  virtual bool CollectBoundRects(std::vector<RectF>& rects) { return constructor_->CollectBoundRects(rects); }
  virtual int32_t MemberCount() const { return 0; }
  virtual bool QueryObjectFlag() const { return false; }

  int32_t MouseMove(int32_t x, int32_t y) override { return constructor_->OnMouseMove(x, y); }
  int32_t Click(int32_t x, int32_t y) override {
    constructor_->OnClick(x, y);
    return 0;
  }

  TQ_ABObj_Constructor& Constructor() const { return *constructor_; }

 protected:
  // The twin of SlideDrawItem::StandIn: a render object made from this one's
  // constructor, its timeline started and played to `seconds` at the show's
  // 1/60 s step.
  std::unique_ptr<SlideDrawItem> TwinAt(float seconds) const;

 private:
  std::unique_ptr<TQ_ABObj_Constructor> constructor_;
};

}  // namespace zor
