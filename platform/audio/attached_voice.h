#pragma once
#include <utility>

#include "platform/audio/mixer.h"
#include "platform/audio/voice.h"

namespace zor {

// A voice attached to a mixer for as long as it lives; every use goes
// through With, which holds the mixer's lock.
class AttachedVoice {
 public:
  explicit AttachedVoice(Mixer& mixer) : mixer_(mixer), voice_(Mixer::kRate) {
    const auto lock = mixer_.Lock();
    mixer_.Attach(&voice_);
  }
  ~AttachedVoice() {
    const auto lock = mixer_.Lock();
    mixer_.Detach(&voice_);
  }
  AttachedVoice(const AttachedVoice&) = delete;
  AttachedVoice& operator=(const AttachedVoice&) = delete;

  template <typename Fn>
  decltype(auto) With(Fn&& fn) const {
    const auto lock = mixer_.Lock();
    return std::forward<Fn>(fn)(voice_);
  }

 private:
  Mixer& mixer_;
  mutable Voice voice_;
};

}  // namespace zor
