#pragma once
#include <cstdint>
#include <utility>

#include "core/chrono/chrono_clock.h"
#include "core/chrono/chrono_ctrl.h"
#include "core/colour/smart_alpha.h"
#include "core/groups/group_io.h"
#include "core/io/archive.h"
#include "core/params/scaled_number.h"
#include "core/params/undo_ctrl.h"

namespace zor {

// A parameter holding a chrono control. Every new one holds a disabled
// default control registered with the current clock.
class ZOR_SmartChronoCtrl : public MediaParamT<TQ_SafePtr<ZOR_ChronoCtrl>> {
 public:
  ZOR_SmartChronoCtrl();
  ZOR_SmartChronoCtrl(const ZOR_SmartChronoCtrl&) = delete;

  // Holds `holder` (telling the listeners when it holds another control) and
  // registers it with the current clock, in every case.
  void SetAndRegister(const TQ_SafePtr<ZOR_ChronoCtrl>& holder);
  ZOR_ChronoCtrl* Control() const { return value.Get(); }
};

// The float a wrapped parameter contributes.
inline float ChronoFloat(const UINTSclaleTo<float>& p) { return p.result; }
inline float ChronoFloat(const MediaParamTB<uint32_t>& p) { return static_cast<float>(p.value); }

// A parameter whose effective value is its own value times the factor of its
// chrono control, refreshed by the clock at the start of every frame update.
// Stored inline: i32 marker (1, ignored), u32 value, the control object.
template <class P>
class ChronoWrap : public P, public ZOR_ChronePrm {
 public:
  template <class... Args>
  explicit ChronoWrap(Args&&... args) : P(std::forward<Args>(args)...), effective(ChronoFloat(*this)) {
    control.Control()->owner = this;
  }
  ChronoWrap(const ChronoWrap&) = delete;
  ~ChronoWrap() {
    if (ZOR_ChronoCtrl* c = control.Control()) c->owner = nullptr;
  }

  void ApplyFactor(float factor) override { effective = ChronoFloat(*this) * factor; }

  void Load(TQ_IOF_Archive& archive) {
    SkipMarker(archive);
    this->LoadNotifying(archive);
    std::unique_ptr<ZOR_ChronoCtrl> read = archive.ReadObject<ZOR_ChronoCtrl>();
    if (read) {
      if (ZOR_ChronoCtrl* old = control.Control()) old->owner = nullptr;
      control.SetAndRegister(TQ_SafePtr<ZOR_ChronoCtrl>(std::move(read)));
      control.Control()->owner = this;
    }
    effective = ChronoFloat(*this);  // until the clock's next step
  }
  void Save(TQ_IOF_Archive& archive) const {
    archive.Write(marker);
    P::Save(archive);
    if (const ZOR_ChronoCtrl* c = control.Control()) {
      archive.WriteObject(*c);
    } else {
      ZOR_Chrono_Default().Save(archive);
    }
  }

  ZOR_SmartChronoCtrl control;
  float effective;
  int32_t marker = 1;
};

}  // namespace zor
