#include "platform/audio/audio_output.h"

#include <SDL.h>

#include "platform/audio/mixer.h"

namespace zor {
namespace {

SDL_AudioDeviceID g_device = 0;

void Feed(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                  static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

}  // namespace

Mixer& AudioOutput::SharedMixer() {
  // Never destroyed: players held by other statics, and the audio thread,
  // may still reach it while the program exits.
  static Mixer* const mixer = new Mixer;
  return *mixer;
}

bool AudioOutput::Open() {
  if (g_device != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Feed;
  want.userdata = &SharedMixer();
  SDL_AudioSpec have{};
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void AudioOutput::Close() {
  if (g_device == 0) return;
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::IsOpen() { return g_device != 0; }

uint32_t AudioOutput::EventType() {
  static const uint32_t type = [] {
    const Uint32 t = SDL_RegisterEvents(1);
    return t == static_cast<Uint32>(-1) ? 0u : t;
  }();
  return type;
}

}  // namespace zor
