/*
 * Wraps the work in a packaged task, whose future both tells the waiting caller that the work has
 * ended and carries an exception from the runner thread back to it.
 */
#include "tests/support/bounded_run.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace zor::test {

void FinishesWithin(std::chrono::milliseconds limit, std::string_view what, const std::function<void()>& work) {
  std::packaged_task<void()> task(work);
  std::future<void> done = task.get_future();
  std::thread runner(std::move(task));
  if (done.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "HANG: %s did not finish within %lld ms\n", std::string(what).c_str(),
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    // A stuck thread can't be joined, and destroying it unjoined would call std::terminate, so the
    // process leaves without running destructors.
    std::_Exit(1);
  }
  runner.join();
  done.get();
}

}  // namespace zor::test
