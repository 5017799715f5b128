#pragma once
#include <chrono>
#include <functional>
#include <string_view>

namespace zor::test {

// Runs `work` on a thread of its own. When it has not finished within
// `limit`, the hang is reported and the test process ends at once with a
// failure, so a loop that never ends fails this test instead of the CI limit.
void FinishesWithin(std::chrono::milliseconds limit, std::string_view what, const std::function<void()>& work);

}  // namespace zor::test
