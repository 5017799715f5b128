#pragma once
#include "core/chrono/chrono_ctrl.h"
#include "core/composite/media_speed_param.h"
#include "core/safe_ptr.h"
#include "core/thread_slot.h"

namespace zor {

// The one clock of the running show: steps every registered chrono control
// once per frame and hands each factor to the control's owner. Controls that
// lost their owner leave at the next step.
class ChronoClock {
 public:
  // Called first in every frame update with the show's time.
  void Step(float t);
  // Appends; a control registered twice is evaluated twice.
  void Register(const TQ_SafePtr<ZOR_ChronoCtrl>& control) { controls_.push_back(control); }

  const SafePtrVector<ZOR_ChronoCtrl>& Controls() const { return controls_; }
  const MediaSpeedParam& Clock() const { return clock_; }

 private:
  SafePtrVector<ZOR_ChronoCtrl> controls_;
  MediaSpeedParam clock_;
};

// The clock of this thread (slot B), or null; the player installs its own at
// start-up.
inline ChronoClock* CurrentChronoClock() { return ThreadSlot<ChronoClock>::Get(); }
inline void SetCurrentChronoClock(ChronoClock* clock) { ThreadSlot<ChronoClock>::Set(clock); }

// Installs a clock for the lifetime of this object and puts the previous one back.
class ScopedChronoClock {
 public:
  ScopedChronoClock() : previous_(CurrentChronoClock()) { SetCurrentChronoClock(&clock_); }
  ~ScopedChronoClock() { SetCurrentChronoClock(previous_); }
  ScopedChronoClock(const ScopedChronoClock&) = delete;
  ScopedChronoClock& operator=(const ScopedChronoClock&) = delete;
  ChronoClock& Get() { return clock_; }

 private:
  ChronoClock clock_;
  ChronoClock* previous_;
};

}  // namespace zor
