#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/io/stored_item.h"
#include "core/jitter/jitter_values.h"
#include "core/params/undo_ctrl.h"
#include "core/timing/chrono_windows.h"
#include "core/zor_string.h"

namespace zor {

// A parameter driven by a chrono control: the clock hands it a factor once
// per frame.
class ZOR_ChronePrm {
 public:
  virtual void ApplyFactor(float factor) = 0;

 protected:
  ~ZOR_ChronePrm() = default;
};

// A time function that scales a parameter over time. Registered with the
// ChronoClock, which evaluates it once per frame for as long as it has an
// owner.
class ZOR_ChronoCtrl : public ZOR_IOF_Item {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_ChronoCtrl";
  static constexpr uint32_t kVersion = 1;

  virtual const char* ClassName() const = 0;
  // Restarts the window cycle.
  virtual void Reset() = 0;
  // The factor at time t (seconds of the clock).
  virtual float Evaluate(float t) = 0;

  zor_string name;
  ZOR_ChronePrm* owner = nullptr;  // not owned; null when no parameter is driven
};

// Alternating active and idle windows: during an active window the factor
// follows the amplitude graph from the window's start to its end, scaled by
// the amplitude; during an idle window it is 0; disabled, it is 1.
class ZOR_Chrono_Default : public ZOR_ChronoCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_Chrono_Default";
  static constexpr uint32_t kVersion = 1;

  ZOR_Chrono_Default();

  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;

  const char* ClassName() const override { return "ZOR_Chrono_Default"; }
  void Reset() override { windows_.Reset(); }
  float Evaluate(float t) override;

  // base x (1 - reduction), both in percent.
  float Amplitude() const;
  const ChronoWindows& Windows() const { return windows_; }

  MediaParamT<int32_t> enabled{0};
  MediaParamT<float> activeLength{1.0f};
  MediaParamT<float> idleLength{1.0f};
  GraphedJitterValue amplitude;

 private:
  ChronoWindows windows_;
};

// Fills the chrono-control registry; idempotent. Returns true.
bool RegisterChronoClasses();

}  // namespace zor
