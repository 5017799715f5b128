/*
 * Chooses the decoder by the file's first bytes, not its extension: a RIFF/WAVE header goes to the
 * WAV reader, anything else to the MP3 source. A null result means the file could not be opened as
 * audio.
 */
#include "platform/audio/audio_file.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/mp3_source.h"
#include "platform/audio/pcm_source.h"
#include "platform/audio/wav_reader.h"

namespace zor {
namespace {

std::unique_ptr<AudioSource> OpenWav(std::ifstream& file, uintmax_t size) {
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // The header check has already consumed 12 bytes, so go back to read the whole file.
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return nullptr;
  }
  const auto wav = ReadWav(bytes);
  if (!wav) return nullptr;
  return PcmSource::Create(*wav);
}

}  // namespace

std::unique_ptr<AudioSource> OpenAudioFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports a failed lookup without throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return nullptr;
  std::ifstream file(path, std::ios::binary);
  char head[12] = {};
  if (!file.read(head, sizeof head)) return Mp3Source::Open(path);
  if (std::string_view(head, 4) == "RIFF" && std::string_view(head + 8, 4) == "WAVE") {
    return OpenWav(file, size);
  }
  return Mp3Source::Open(path);
}

}  // namespace zor
