#pragma once
#include <cstdint>

// Levels handed to the music graph and the sound buffers, in hundredths of a
// decibel. Every input is first held to its range (volumes and balances 0 to
// 100), so a stored value out of range can neither wrap nor produce a level
// the audio interfaces refuse.
namespace zor {

// The music: silent (-10000) when muted; otherwise
// trunc((trunc(volume x factor) - 100) x 100 x 0.4), from -4000 to 0.
// `factor` is the track's own volume factor (its volume x 0.01).
int32_t MusicLevel(int32_t volume, float track_factor, bool muted);

// The level of the sound device's master (primary buffer): -10000 when
// muted, else (volume - 100) x 50.
int32_t MasterLevel(int32_t volume, bool muted);

// MP3 sound objects: level trunc((volume x 100 - 10000) x 0.4) and balance
// trunc((balance x 200 - 10000) x 0.4), each from -4000 to 0 / 4000.
int32_t Mp3SoundLevel(uint32_t volume);
int32_t Mp3SoundBalance(uint32_t balance);

// WAV sound objects: level (volume - 100) x 50 and pan (balance - 50) x 100.
int32_t WavSoundLevel(uint32_t volume);
int32_t WavSoundPan(uint32_t balance);

// Lengths in hundredths of a second. WAV: data bytes x 100 / average bytes
// per second, rounded (0 when the average is 0). MP3: whole seconds of the
// duration (100-nanosecond units) x 100. Both saturate at the int32 range.
int32_t WavLengthHundredths(uint64_t data_bytes, uint32_t avg_bytes_per_sec);
int32_t Mp3LengthHundredths(int64_t duration_100ns);

}  // namespace zor
