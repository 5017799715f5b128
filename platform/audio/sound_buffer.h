#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/attached_voice.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/wav_reader.h"

namespace zor {

// A sound buffer as the WAV sound objects use one: a copy of a WAVE file's
// samples, played once or looping on one voice of the mixer, with a level and
// a pan in hundredths of a decibel. It follows the mixer's master level (the
// primary buffer). Shared between the copies of a sound object.
class SoundBuffer {
 public:
  // Copies the samples; null when the format is not playable.
  static std::shared_ptr<SoundBuffer> Create(const WavData& wav,
                                             Mixer& mixer = AudioOutput::SharedMixer());
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  void SetVolume(int32_t level);
  void SetPan(int32_t pan);
  // Back to the first sample (SetCurrentPosition 0).
  bool Rewind();
  void Play(bool looping);
  void Stop();

  struct Status {
    bool playing = false;
    bool looping = false;
  };
  Status GetStatus() const;

 private:
  explicit SoundBuffer(Mixer& mixer) : voice_(mixer) {}

  AttachedVoice voice_;
};

}  // namespace zor
