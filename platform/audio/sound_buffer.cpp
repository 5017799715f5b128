#include "platform/audio/sound_buffer.h"

#include <vector>

#include "platform/audio/pcm_source.h"

namespace zor {

std::shared_ptr<SoundBuffer> SoundBuffer::Create(const WavData& wav, Mixer& mixer) {
  auto samples = std::make_shared<const std::vector<uint8_t>>(wav.samples.begin(), wav.samples.end());
  auto source = PcmSource::Create(wav.format, std::move(samples));
  if (!source) return nullptr;
  std::shared_ptr<SoundBuffer> buffer(new SoundBuffer(mixer));
  const auto lock = mixer.Lock();
  buffer->voice_.SetSource(std::move(source));
  return buffer;
}

SoundBuffer::SoundBuffer(Mixer& mixer) : mixer_(mixer), voice_(Mixer::kRate) {
  voice_.FollowMaster(true);
  const auto lock = mixer_.Lock();
  mixer_.Attach(&voice_);
}

SoundBuffer::~SoundBuffer() {
  const auto lock = mixer_.Lock();
  mixer_.Detach(&voice_);
}

void SoundBuffer::SetVolume(int32_t level) {
  const auto lock = mixer_.Lock();
  voice_.SetLevel(level);
}

void SoundBuffer::SetPan(int32_t pan) {
  const auto lock = mixer_.Lock();
  voice_.SetPan(pan);
}

bool SoundBuffer::Rewind() {
  const auto lock = mixer_.Lock();
  return voice_.Rewind();
}

void SoundBuffer::Play(bool looping) {
  const auto lock = mixer_.Lock();
  voice_.Play(looping);
}

void SoundBuffer::Stop() {
  const auto lock = mixer_.Lock();
  voice_.Stop();
}

SoundBuffer::Status SoundBuffer::GetStatus() const {
  const auto lock = mixer_.Lock();
  return {voice_.playing(), voice_.playing() && voice_.looping()};
}

}  // namespace zor
