#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/texture_image.h"

namespace zor {

// Pictures decoded into texture contents (LoadTextureImage) on worker
// threads, ahead of the one thread that makes textures of them. Jobs are
// added in the order in which their contents will be taken, while the
// pictures are still being read if need be. Workers fetch the jobs' bytes in
// that order, and start decoding the next one to be taken first, then the
// dearest: a picture that decodes several times slower than the others,
// started last, would leave the other cores idle while it ends the load.
// What is in flight (decodes running and contents not yet taken) is bounded
// in bytes: a job starts only when its estimated size fits beside the
// others, or when it is the next one to be taken, so that taking never waits
// on the bound.
class DecodeAhead {
 public:
  struct Job {
    // Must stay valid and unchanged until the job is taken or the pool is
    // destroyed.
    std::span<const uint8_t> bytes;
    TextureRequest request;
    // When given, the bytes come from here instead, called on the worker, so
    // that the copy out of a file or a block is made on every core; what it
    // returns is handed back by TakeNext, and what it throws is thrown there.
    std::function<std::vector<uint8_t>()> fetch = {};
  };

  // Contents taken become the textures' levels as they are, without a copy,
  // so those waiting to be taken hold what the textures will hold anyway;
  // the bound is for pictures decoded faster than the store is read. It lets
  // every core go on decoding a large project until the store is read: at
  // 64 MiB eight workers stopped at the 24th picture of 2 MB until the
  // loading thread began to take.
  static constexpr size_t kDefaultBytesInFlight = size_t(256) << 20;

  // At most `threads` workers, started as jobs come: never more than jobs.
  // Should the system refuse every thread, TakeNext decodes on its own.
  explicit DecodeAhead(unsigned threads, size_t bytes_in_flight = kDefaultBytesInFlight);
  // Jobs not started are dropped; running ones end first.
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  void Add(Job job);
  // The contents of the next job (nothing when its bytes are not a picture),
  // waiting until they are decoded; what the decode threw is thrown here.
  // Only for jobs added. The bytes the job fetched are moved into `fetched`.
  std::optional<TextureImage> TakeNext(std::vector<uint8_t>* fetched = nullptr);

 private:
  struct Slot {
    Job job;
    bool done = false;
    size_t estimate = 0;  // known once fetched
    uint64_t cost = 0;    // known once fetched
    size_t bytes = 0;     // counted in flight: estimated while running, then actual
    std::optional<TextureImage> contents;
    std::vector<uint8_t> fetched;
    std::exception_ptr error;
  };
  // Fetched jobs not started, as (cost, index): the dearest first, and of
  // equal cost the earliest.
  struct Dearer {
    bool operator()(const std::pair<uint64_t, size_t>& a, const std::pair<uint64_t, size_t>& b) const {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    }
  };
  using Ready = std::set<std::pair<uint64_t, size_t>, Dearer>;

  void Work();
  void Fetch(size_t i, std::unique_lock<std::mutex>& lock);
  void Decode(size_t i, std::unique_lock<std::mutex>& lock);
  // The job to start now, if any.
  std::optional<Ready::iterator> NextToStart();

  unsigned max_threads_;
  // Half the workers: a fetch is a copy, quick beside a decode but bound by
  // memory bandwidth, which a few cores fill (clearing 200 MB takes 22 ms on
  // one core, 10 ms on eight); the others decode what has been fetched
  // meanwhile.
  const unsigned max_fetching_;
  const size_t bytes_limit_;
  std::mutex mutex_;
  // Each waiter is woken only by what it waits for: an idle worker by a new
  // job or by room for a fetched one, the taker by its job's end. One
  // condition for all woke every worker at every picture, and the loading
  // thread paid for the broadcasts.
  std::condition_variable work_;
  std::condition_variable job_done_;
  std::deque<Slot> slots_;  // one per job; a deque, so that slots stay put
  Ready ready_;
  size_t next_fetch_ = 0;
  unsigned fetching_ = 0;
  size_t next_take_ = 0;
  size_t bytes_in_flight_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Threads for decoding pictures: the processors this process may run on,
// unless SetDecodeThreads chose a number.
unsigned DecodeThreads();
// 0 returns to the processors' count.
void SetDecodeThreads(unsigned count);

}  // namespace zor
