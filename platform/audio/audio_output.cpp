#include "platform/audio/audio_output.h"

#include <SDL.h>
#include <dlfcn.h>

#include <mutex>

#include "platform/audio/mixer.h"

namespace zor {
namespace {

SDL_AudioDeviceID g_device = 0;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL tries ALSA among its drivers, and ALSA writes every failure of a
// machine without a sound card to standard error (eight lines for one failed
// open). The player says once that it plays silently instead. SDL loads the
// library itself; its error handler is set here through the same library.
void QuietenAlsa() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // SDL finds no ALSA to try either
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(IgnoreAlsaError);
    // The library stays loaded, with its handler, for the rest of the run.
  });
}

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
  QuietenAlsa();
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
