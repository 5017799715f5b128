#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/audio_source.h"

struct _SDL_AudioStream;

namespace zor {

// One playing sound of the mixer: a source resampled to the mixer's rate,
// with a level and a pan in hundredths of a decibel. Every member is used
// under the mixer's lock (see Mixer::Lock); the mixer calls MixInto on the
// audio thread.
class Voice {
 public:
  explicit Voice(int output_rate);
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  // Replaces the source; the voice stops and goes back to the start.
  void SetSource(std::unique_ptr<AudioSource> source);

  // Playing a voice that has ended ends it again at once: rewind first.
  void Play(bool looping);
  void Stop() { playing_ = false; }
  // Back to the first frame, keeping the playing state.
  bool Rewind();

  bool playing() const { return playing_; }
  bool looping() const { return looping_; }
  // True once a non-looping play ran past the last frame.
  bool ended() const { return ended_; }
  // Position and length in 100-nanosecond units; the position equals the
  // length once the voice has ended.
  int64_t Position100ns() const;
  int64_t Length100ns() const;

  void SetLevel(int32_t level) { level_ = level; }
  void SetPan(int32_t pan) { pan_ = pan; }
  // Voices following the master take the mixer's master level as well.
  void FollowMaster(bool follow) { follows_master_ = follow; }
  // Called on the audio thread, under the mixer's lock, when a play ends.
  void OnEnd(std::function<void()> callback) { on_end_ = std::move(callback); }

  // Adds up to `frames` stereo frames into `out`, scaled by `master`.
  void MixInto(float* out, size_t frames, float master);

 private:
  bool Refill(size_t bytes_wanted);

  int output_rate_;
  std::unique_ptr<AudioSource> source_;
  _SDL_AudioStream* stream_ = nullptr;
  std::vector<float> scratch_;
  int64_t source_frames_read_ = 0;
  bool drained_ = false;
  bool playing_ = false;
  bool looping_ = false;
  bool ended_ = false;
  int32_t level_ = 0;
  int32_t pan_ = 0;
  bool follows_master_ = false;
  std::function<void()> on_end_;
};

}  // namespace zor
