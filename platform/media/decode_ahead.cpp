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

// What decoding the bytes will take, roughly: the file's size, a JPEG byte
// weighing eight times any other (noisy 1024 x 512 pictures, of which the
// JPEGs are the smaller files, take 22 ms to decode as JPEG, 3 ms as PNG).
uint64_t ExpectedCost(std::span<const uint8_t> bytes) {
  const bool jpeg = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
  return uint64_t(bytes.size()) * (jpeg ? 8 : 1);
}

// The job's bytes: its own, or those it fetched.
std::span<const uint8_t> BytesOf(const DecodeAhead::Job& job, const std::vector<uint8_t>& fetched) {
  return job.fetch ? std::span<const uint8_t>(fetched) : job.bytes;
}

}  // namespace

DecodeAhead::DecodeAhead(unsigned threads, size_t bytes_in_flight)
    : max_threads_(std::max(threads, 1u)), max_fetching_((max_threads_ + 1) / 2), bytes_limit_(bytes_in_flight) {}

DecodeAhead::~DecodeAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void DecodeAhead::Add(Job job) {
  {
    const std::lock_guard lock(mutex_);
    slots_.emplace_back().job = job;
  }
  work_.notify_one();
  if (threads_.size() >= max_threads_) return;
  try {
    threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    max_threads_ = threads_.size();  // the system has no more threads to give
  }
}

// Fetching comes first, on max_fetching_ workers: only fetched jobs can be
// weighed against each other.
void DecodeAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::optional<Ready::iterator> start;
    work_.wait(lock, [&] {
      return stopping_ || (next_fetch_ < slots_.size() && fetching_ < max_fetching_) || (start = NextToStart());
    });
    if (stopping_) return;
    if (!start) {
      Fetch(next_fetch_++, lock);
    } else {
      const size_t i = (*start)->second;
      ready_.erase(*start);
      Decode(i, lock);
    }
  }
}

std::optional<DecodeAhead::Ready::iterator> DecodeAhead::NextToStart() {
  if (ready_.empty()) return std::nullopt;
  if (next_take_ < slots_.size()) {
    const auto next = ready_.find({slots_[next_take_].cost, next_take_});
    if (next != ready_.end()) return next;
  }
  for (auto it = ready_.begin(); it != ready_.end(); ++it)
    if (bytes_in_flight_ + slots_[it->second].estimate <= bytes_limit_) return it;
  return std::nullopt;
}

void DecodeAhead::Fetch(size_t i, std::unique_lock<std::mutex>& lock) {
  const Job& job = slots_[i].job;  // left as added; slots stay put
  ++fetching_;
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
  const uint64_t cost = ExpectedCost(bytes);
  lock.lock();
  --fetching_;
  Slot& slot = slots_[i];
  slot.fetched = std::move(fetched);
  if (!error) {
    slot.estimate = estimate;
    slot.cost = cost;
    ready_.emplace(cost, i);
    lock.unlock();
    work_.notify_one();  // an idle worker may start it
    lock.lock();
    return;
  }
  slot.done = true;
  slot.error = error;
  if (i != next_take_) return;
  lock.unlock();
  job_done_.notify_one();
  lock.lock();
}

void DecodeAhead::Decode(size_t i, std::unique_lock<std::mutex>& lock) {
  Slot& slot = slots_[i];  // its job and bytes stay as they are until it is taken
  const size_t estimate = slot.estimate;
  bytes_in_flight_ += estimate;
  lock.unlock();
  std::optional<TextureImage> contents;
  std::exception_ptr error;
  try {
    contents = LoadTextureImage(BytesOf(slot.job, slot.fetched), slot.job.request);
  } catch (...) {
    error = std::current_exception();
  }
  const size_t actual = BytesOf(contents);
  lock.lock();
  bytes_in_flight_ = bytes_in_flight_ - estimate + actual;
  slot.done = true;
  slot.bytes = actual;
  slot.contents = std::move(contents);
  slot.error = error;
  const bool awaited = i == next_take_;
  const bool room = actual < estimate && !ready_.empty();
  lock.unlock();
  if (awaited) job_done_.notify_one();
  if (room) work_.notify_all();
  lock.lock();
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
  const bool waiting = !ready_.empty();  // for room, or for being taken next
  lock.unlock();
  if (waiting) work_.notify_all();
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
