#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace zor {

class Voice;

// Sums the attached voices into interleaved stereo float frames at kRate.
// The audio device's callback calls Mix; everything else takes Lock() first.
// The mixer does not own its voices: their owners attach and detach them.
class Mixer {
 public:
  static constexpr int kRate = 48000;

  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

  // Both under the lock.
  void Attach(Voice* voice);
  void Detach(Voice* voice);
  // The level, in hundredths of a decibel, of every voice that follows the master.
  void SetMasterLevel(int32_t level) { master_level_ = level; }

  // Writes `frames` stereo frames (silence when nothing plays); takes the lock itself.
  void Mix(float* out, size_t frames);

 private:
  std::mutex mutex_;
  std::vector<Voice*> voices_;
  int32_t master_level_ = 0;
};

}  // namespace zor
