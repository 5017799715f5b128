/*
 * Plays one source into the mix. Refill reads blocks from the source into an SDL stream that
 * converts them to the output rate; MixInto takes converted frames out, scales them and adds them
 * to the output. SetSource leaves source_ and stream_ both set or both null, so checking source_
 * covers both. drained_ means that the source has nothing more to give, while ended_ follows once
 * the converted frames have run out too.
 */
#include "platform/audio/voice.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio/decibel_gain.h"

namespace zor {
namespace {

constexpr size_t kChunkFrames = 1024;
constexpr int kVoiceFrameBytes = 2 * sizeof(float);

}  // namespace

Voice::Voice(int output_rate) : output_rate_(output_rate), scratch_(2 * kChunkFrames) {}

Voice::~Voice() {
  if (stream_) SDL_FreeAudioStream(stream_);
}

void Voice::SetSource(std::unique_ptr<AudioSource> source) {
  if (stream_) SDL_FreeAudioStream(stream_);
  stream_ = nullptr;
  source_ = std::move(source);
  playing_ = false;
  if (source_) {
    stream_ = SDL_NewAudioStream(AUDIO_F32SYS, 2, source_->SampleRate(), AUDIO_F32SYS, 2,
                                 output_rate_);
    // Without a converter the source is dropped, and Play then does nothing.
    if (!stream_) source_.reset();
  }
  Rewind();
}

void Voice::Play(bool looping) {
  if (!source_) return;
  looping_ = looping;
  playing_ = true;
}

bool Voice::Rewind() {
  ended_ = false;
  drained_ = false;
  source_frames_read_ = 0;
  if (!source_) return false;
  // Discards converted sound from the old position, which would otherwise be heard first.
  SDL_AudioStreamClear(stream_);
  return source_->Rewind();
}

int64_t Voice::Length100ns() const {
  if (!source_ || source_->SampleRate() <= 0) return 0;
  // 22050 frames at 44100 Hz give 5,000,000 units, half a second.
  return source_->LengthFrames() * 10'000'000 / source_->SampleRate();
}

int64_t Voice::Position100ns() const {
  if (!source_ || source_->SampleRate() <= 0) return 0;
  if (ended_) return Length100ns();
  // Counts frames read, including those still waiting in the stream, so it can run slightly ahead
  // of what has been mixed.
  return std::min(source_frames_read_ * 10'000'000 / source_->SampleRate(), Length100ns());
}

// Feeds the resampler until it holds `bytes_wanted` or the source is drained.
// A looping voice starts its source again at the end, unless the source gave
// nothing since its last rewind (an empty source never spins).
bool Voice::Refill(size_t bytes_wanted) {
  // Frames read by earlier calls count too, so a loop may restart even if this call's first read
  // gives nothing.
  bool gave_since_rewind = source_frames_read_ > 0;
  while (!drained_ && static_cast<size_t>(SDL_AudioStreamAvailable(stream_)) < bytes_wanted) {
    const size_t n = source_->Read(scratch_.data(), kChunkFrames);
    if (n > 0) {
      source_frames_read_ += static_cast<int64_t>(n);
      gave_since_rewind = true;
      SDL_AudioStreamPut(stream_, scratch_.data(), static_cast<int>(n * kVoiceFrameBytes));
    } else if (looping_ && gave_since_rewind && source_->Rewind()) {
      // The stream is not cleared here: the end of one pass runs into the start of the next
      // without a gap.
      source_frames_read_ = 0;
      gave_since_rewind = false;
    } else {
      // The converter may hold back its last frames until it is flushed; without this the tail
      // would be lost.
      SDL_AudioStreamFlush(stream_);
      drained_ = true;
    }
  }
  return SDL_AudioStreamAvailable(stream_) > 0;
}

void Voice::MixInto(float* out, size_t frames, float master) {
  if (!playing_ || !source_) return;
  const StereoGain pan = GainOfPan(pan_);
  const float gain = GainOfLevel(level_) * (follows_master_ ? master : 1.0f);
  const float left = gain * pan.left;
  const float right = gain * pan.right;
  size_t done = 0;
  while (done < frames) {
    // scratch_ holds one chunk, so 2500 frames are mixed as 1024, 1024 and 452.
    const size_t want = std::min(frames - done, kChunkFrames);
    if (!Refill(want * kVoiceFrameBytes)) break;
    // Refill has finished with scratch_ by now, so the same buffer can take the converted frames.
    const int got_bytes = SDL_AudioStreamGet(stream_, scratch_.data(),
                                             static_cast<int>(want * kVoiceFrameBytes));
    if (got_bytes <= 0) break;
    const size_t got = static_cast<size_t>(got_bytes) / kVoiceFrameBytes;
    float* dst = out + 2 * done;
    for (size_t i = 0; i < got; ++i) {
      dst[2 * i] += scratch_[2 * i] * left;
      dst[2 * i + 1] += scratch_[2 * i + 1] * right;
    }
    done += got;
  }
  // A short block is the end only if the source is drained. When the last frames exactly fill a
  // block, the end is noticed at the next mix.
  if (done < frames && drained_) {
    // The state is settled before the callback runs. Playing again without a rewind finds the
    // voice still drained and ends at once, with another callback.
    playing_ = false;
    ended_ = true;
    if (on_end_) on_end_();
  }
}

}  // namespace zor
