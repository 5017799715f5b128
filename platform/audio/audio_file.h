#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"

namespace zor {

// Opens a sound file for playing: a RIFF WAVE file through our own reader,
// anything else as MPEG audio. Null when the path is not a regular file or
// its content cannot be decoded.
std::unique_ptr<AudioSource> OpenAudioFile(const std::string& path);

}  // namespace zor
