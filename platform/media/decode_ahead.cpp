#include "platform/media/decode_ahead.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "platform/media/picture_decoder.h"

namespace zor {
namespace {

std::atomic<unsigned> g_chosen_threads{0};

// About what a decode holds at its peak: the picture, and as much again for
// the decoder's own buffers or the level it is resampled into. Bytes whose
// header is refused are refused before anything is decoded.
size_t EstimatedBytes(std::span<const uint8_t> bytes) {
  const std::optional<PictureSize> size = ReadPictureSize(bytes);
  return size ? 2 * 4 * size_t(size->width) * size->height : 0;
}

size_t BytesOf(const std::optional<TextureImage>& contents) {
  size_t bytes = 0;
  if (contents)
    for (const Image& level : contents->levels) bytes += level.bits.size();
  return bytes;
}

// The job's bytes: its own, or those it fetched.
std::span<const uint8_t> BytesOf(const DecodeAhead::Job& job, const std::vector<uint8_t>& fetched) {
  return job.fetch ? std::span<const uint8_t>(fetched) : job.bytes;
}

}  // namespace

DecodeAhead::DecodeAhead(unsigned threads, size_t bytes_in_flight)
    : max_threads_(std::max(threads, 1u)), bytes_limit_(bytes_in_flight) {}

DecodeAhead::~DecodeAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  job_added_.notify_all();
  room_made_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void DecodeAhead::Add(Job job) {
  {
    const std::lock_guard lock(mutex_);
    slots_.emplace_back().job = job;
  }
  job_added_.notify_one();
  if (threads_.size() >= max_threads_) return;
  try {
    threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    max_threads_ = threads_.size();  // the system has no more threads to give
  }
}

void DecodeAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    job_added_.wait(lock, [&] { return stopping_ || next_start_ < slots_.size(); });
    if (stopping_) return;
    const size_t i = next_start_++;
    const Job& job = slots_[i].job;  // left as added; slots stay put
    lock.unlock();
    std::vector<uint8_t> fetched;
    std::exception_ptr error;
    try {
      if (job.fetch) fetched = job.fetch();
    } catch (...) {
      error = std::current_exception();
    }
    const std::span<const uint8_t> bytes = BytesOf(job, fetched);
    const size_t estimate = EstimatedBytes(bytes);
    lock.lock();
    // The job taken next always starts, so that taking never waits on the
    // bound; the others wait for room.
    room_made_.wait(lock, [&] { return stopping_ || i == next_take_ || bytes_in_flight_ + estimate <= bytes_limit_; });
    if (stopping_) return;
    bytes_in_flight_ += estimate;
    lock.unlock();
    std::optional<TextureImage> contents;
    try {
      if (!error) contents = LoadTextureImage(bytes, job.request);
    } catch (...) {
      error = std::current_exception();
    }
    const size_t actual = BytesOf(contents);
    lock.lock();
    bytes_in_flight_ = bytes_in_flight_ - estimate + actual;
    Slot& slot = slots_[i];
    slot.done = true;
    slot.bytes = actual;
    slot.contents = std::move(contents);
    slot.fetched = std::move(fetched);
    slot.error = error;
    const bool awaited = i == next_take_;
    lock.unlock();
    if (awaited) job_done_.notify_one();
    if (actual < estimate) room_made_.notify_all();
    lock.lock();
  }
}

std::optional<TextureImage> DecodeAhead::TakeNext(std::vector<uint8_t>* fetched) {
  if (threads_.empty()) {  // not one worker could be started: decode here
    const Job& job = slots_.at(next_take_++).job;
    std::vector<uint8_t> own = job.fetch ? job.fetch() : std::vector<uint8_t>{};
    std::optional<TextureImage> contents = LoadTextureImage(BytesOf(job, own), job.request);
    if (fetched) *fetched = std::move(own);
    return contents;
  }
  std::unique_lock lock(mutex_);
  Slot& slot = slots_.at(next_take_);
  job_done_.wait(lock, [&] { return slot.done; });
  std::optional<TextureImage> contents = std::move(slot.contents);
  if (fetched) *fetched = std::move(slot.fetched);
  const std::exception_ptr error = slot.error;
  bytes_in_flight_ -= slot.bytes;
  slot.bytes = 0;
  ++next_take_;
  lock.unlock();
  room_made_.notify_all();
  if (error) std::rethrow_exception(error);
  return contents;
}

unsigned DecodeThreads() {
  if (const unsigned chosen = g_chosen_threads.load()) return chosen;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
  return std::max(std::thread::hardware_concurrency(), 1u);
}

void SetDecodeThreads(unsigned count) { g_chosen_threads.store(count); }

}  // namespace zor
