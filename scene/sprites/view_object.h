#pragma once
#include <cstdint>
#include <string_view>

#include "core/composite/media_rectangle.h"
#include "core/math/types.h"
#include "core/params/listeners.h"
#include "core/params/undo_ctrl.h"
#include "player/device/quad_rect.h"
#include "player/show/scene_object.h"

namespace zor {

// A clock that follows the render object's local time t by |t - last|, so
// that time running backwards still moves it on: each step is speed x 0.02 x
// min(|t - last|, 0.2), 50 being normal speed.
struct ViewClock {
  static constexpr float kMaxStep = 0.2f;

  void Advance(float t, uint32_t speed);
  void Reset() { *this = ViewClock{}; }

  float step = 0.0f;
  float total = 0.0f;
  float last = 0.0f;
};

// A scene object that owns a rectangle of the view, kept as fractions of the
// view's width and height and mirrored into pixel edges, and a view clock.
// Sprite fields and 3D-object arrays stand on it.
class TQ_ViewObjCtrl : public TQ_ABObj_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ViewObjCtrl";
  static constexpr uint32_t kVersion = 2;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The level and the "TQ_ABObj_Constructor" level nested after it. Version 1
  // has no speed.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  // The view clock starts again.
  void Restart() override;

  // The view rectangle (of the view size), corners in strip order.
  virtual void GetViewQuad(QuadRect& quad) const;
  virtual bool HitTest(float x, float y) const { return false; }

  // Pixel edges from the fractions and the current view size; only an edge
  // whose value changes is set (and tells its listeners).
  void SyncPixelParams();
  // A point drawn uniformly in the pixel rectangle: x first, then y; z 0.
  Vec3 RandomPointInView() const;
  void AdvanceViewClock(float t) { viewClock.Advance(t, speed.value); }

  // Pixel edges; the two further values are kept for the editor.
  MediaRectangle viewRect;
  // 50 is normal speed.
  MediaParamT<uint32_t> speed{50};
  // Kept for the editor.
  uint8_t viewFlag = 0;
  float leftFraction = 0.0f, rightFraction = 1.0f, topFraction = 0.0f, bottomFraction = 1.0f;
  ViewClock viewClock;

 protected:
  TQ_ViewObjCtrl();
  // Every stored value; the view clock starts at 0 and the pixel edges follow
  // the fractions in the current view.
  TQ_ViewObjCtrl(const TQ_ViewObjCtrl& source);
  // `quad` reset, with its corners on the rectangle's (strip order).
  static void SetRectQuad(QuadRect& quad, float left, float right, float top, float bottom);

 private:
  // Sets the pixel edges, then listens to them.
  void BindPixelParams();
  void OnLeftChanged();
  void OnRightChanged();
  void OnTopChanged();
  void OnBottomChanged();

  ParamCallbackList<TQ_ViewObjCtrl> edge_listeners_{this};
};

}  // namespace zor
