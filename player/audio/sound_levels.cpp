/*
 * Turns stored volumes, balances and stream lengths into the integers the audio side takes.
 * Volumes and balances pass through Percent before any scaling, and lengths end in Saturate. No
 * state is shared, so the functions can be called in any order.
 */
#include "player/audio/sound_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/decibel_gain.h"

namespace zor {
namespace {

// The 64-bit parameter takes int32_t and uint32_t inputs unchanged: an unsigned 4294967295 becomes
// 100 rather than turning negative and giving 0.
int32_t Percent(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 100)); }

int32_t Saturate(double value) {
  // The negated test also catches NaN, whose cast to int32_t would be undefined.
  if (!(value >= 0.0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t MusicLevel(int32_t volume, float track_factor, bool muted) {
  if (muted) return kSilentLevel;
  float scaled = static_cast<float>(Percent(volume)) * track_factor;
  if (!(scaled > 0.0f)) scaled = 0.0f;  // negative or NaN factors
  const int32_t kept = static_cast<int32_t>(std::min(scaled, 100.0f));
  const int32_t level = (kept - 100) * 100;
  // Volume 50 with factor 0.5 keeps 25, so level is -7500 and the result -3000.
  return static_cast<int32_t>(static_cast<double>(static_cast<float>(level)) * 0.4);
}

int32_t MasterLevel(int32_t volume, bool muted) {
  return muted ? kSilentLevel : (Percent(volume) - 100) * 50;
}

int32_t Mp3SoundLevel(uint32_t volume) {
  return static_cast<int32_t>((Percent(volume) * 100 - 10000) * 0.4);
}

int32_t Mp3SoundBalance(uint32_t balance) {
  return static_cast<int32_t>((Percent(balance) * 200 - 10000) * 0.4);
}

int32_t WavSoundLevel(uint32_t volume) { return (Percent(volume) - 100) * 50; }

int32_t WavSoundPan(uint32_t balance) { return (Percent(balance) - 50) * 100; }

int32_t WavLengthHundredths(uint64_t data_bytes, uint32_t avg_bytes_per_sec) {
  if (avg_bytes_per_sec == 0) return 0;
  const float ratio = static_cast<float>(data_bytes * 100) / static_cast<float>(avg_bytes_per_sec);
  return Saturate(std::floor(static_cast<double>(ratio) + 0.5));
}

int32_t Mp3LengthHundredths(int64_t duration_100ns) {
  if (duration_100ns <= 0) return 0;
  // The integer division drops the part second: 25,900,000 units give 200.
  return Saturate(static_cast<double>(duration_100ns / 10'000'000) * 100.0);
}

}  // namespace zor
