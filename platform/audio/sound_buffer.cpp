/*
 * Gives one voice an in-memory source and passes the control calls on to it. Create checks the
 * format before it makes the buffer, which starts out not playing. Play goes on from the current
 * position, so starting again from the first sample takes a Rewind.
 */
#include "platform/audio/sound_buffer.h"

#include "platform/audio/pcm_source.h"

namespace zor {

std::shared_ptr<SoundBuffer> SoundBuffer::Create(const WavData& wav, Mixer& mixer) {
  auto source = PcmSource::Create(wav);
  if (!source) return nullptr;
  std::shared_ptr<SoundBuffer> buffer(new SoundBuffer(mixer));
  buffer->voice_.With([&](Voice& v) {
    v.FollowMaster(true);
    v.SetSource(std::move(source));
  });
  return buffer;
}

void SoundBuffer::SetVolume(int32_t level) {
  voice_.With([=](Voice& v) { v.SetLevel(level); });
}

void SoundBuffer::SetPan(int32_t pan) {
  voice_.With([=](Voice& v) { v.SetPan(pan); });
}

bool SoundBuffer::Rewind() {
  return voice_.With([](Voice& v) { return v.Rewind(); });
}

void SoundBuffer::Play(bool looping) {
  voice_.With([=](Voice& v) { v.Play(looping); });
}

void SoundBuffer::Stop() {
  voice_.With([](Voice& v) { v.Stop(); });
}

SoundBuffer::Status SoundBuffer::GetStatus() const {
  // The voice's looping flag outlives playback, so it is reported only while playing.
  return voice_.With([](const Voice& v) { return Status{v.playing(), v.playing() && v.looping()}; });
}

}  // namespace zor
