/*
 * Clears the output, lets each attached voice add itself, then clamps the sum. The clamp comes
 * last because only the total matters: 0.8 + 0.7 becomes 1.0.
 */
#include "platform/audio/mixer.h"

#include <algorithm>

#include "platform/audio/decibel_gain.h"
#include "platform/audio/voice.h"

namespace zor {

void Mixer::Attach(Voice* voice) {
  // A voice listed twice would be mixed twice in each block.
  if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

void Mixer::Detach(Voice* voice) { std::erase(voices_, voice); }

void Mixer::Mix(float* out, size_t frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  const auto lock = Lock();
  const float master = GainOfLevel(master_level_);
  for (Voice* voice : voices_) voice->MixInto(out, frames, master);
  for (size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace zor
