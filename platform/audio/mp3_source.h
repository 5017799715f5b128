#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"

struct mpg123_handle_struct;

namespace zor {

// An MPEG audio file (layers 1 to 3) decoded from disk with libmpg123 as the
// mixer pulls it.
class Mp3Source final : public AudioSource {
 public:
  // Null when the file cannot be opened or holds no decodable frame.
  static std::unique_ptr<Mp3Source> Open(const std::string& path);
  ~Mp3Source() override;

  int SampleRate() const override { return rate_; }
  int64_t LengthFrames() const override { return length_; }
  size_t Read(float* stereo, size_t frames) override;
  bool Rewind() override;

 private:
  explicit Mp3Source(mpg123_handle_struct* handle) : handle_(handle) {}

  mpg123_handle_struct* handle_;
  int rate_ = 0;
  int64_t length_ = 0;
  bool ended_ = false;
};

}  // namespace zor
