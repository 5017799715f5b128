/*
 * Decodes MPEG audio through one libmpg123 handle. Open requests the output formats before it
 * opens the file, checks what the decoder settled on, then measures the length. Read pulls frames
 * until ended_ is set, and only a successful Rewind clears that flag.
 */
#include "platform/audio/mp3_source.h"

#include <mpg123.h>

#include <cstdio>
#include <mutex>

namespace zor {
namespace {

constexpr size_t kStereoFrameBytes = 2 * sizeof(float);

bool InitLibrary() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
  return ok;
}

// Every rate the decoder knows, always as stereo float: one output layout for the mixer.
void RequestStereoFloat(mpg123_handle* mh) {
  // The default formats are cleared first; otherwise the decoder could still pick mono or another
  // encoding.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
}

}  // namespace

std::unique_ptr<Mp3Source> Mp3Source::Open(const std::string& path) {
  if (!InitLibrary()) return nullptr;
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  if (!mh) return nullptr;
  // The source owns the handle from here, so each failed return below closes and deletes it.
  std::unique_ptr<Mp3Source> source(new Mp3Source(mh));
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  RequestStereoFloat(mh);
  if (mpg123_open(mh, path.c_str()) != MPG123_OK) return nullptr;
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
      channels != MPG123_STEREO || encoding != MPG123_ENC_FLOAT_32) {
    return nullptr;
  }
  mpg123_scan(mh);  // exact length: walks every frame once
  source->rate_ = static_cast<int>(rate);
  const off_t length = mpg123_length(mh);
  // A negative length is the decoder's error value and becomes 0, unknown.
  source->length_ = length > 0 ? static_cast<int64_t>(length) : 0;
  return source;
}

Mp3Source::~Mp3Source() {
  mpg123_close(handle_);
  mpg123_delete(handle_);
}

size_t Mp3Source::Read(float* stereo, size_t frames) {
  size_t got = 0;
  while (got < frames && !ended_) {
    size_t done = 0;
    const int ret = mpg123_read(handle_, reinterpret_cast<unsigned char*>(stereo + 2 * got),
                                (frames - got) * kStereoFrameBytes, &done);
    // Counted before the result is examined: bytes delivered along with an end or error code are
    // still sound to play.
    got += done / kStereoFrameBytes;
    // This result can come with no bytes, so it must be handled before the test that takes done ==
    // 0 as the end.
    if (ret == MPG123_NEW_FORMAT) continue;  // the layout stays stereo float
    if (ret != MPG123_OK || done == 0) ended_ = true;
  }
  return got;
}

bool Mp3Source::Rewind() {
  ended_ = mpg123_seek(handle_, 0, SEEK_SET) < 0;
  return !ended_;
}

}  // namespace zor
