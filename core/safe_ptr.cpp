#include "core/safe_ptr.h"

namespace zor::detail {
namespace {
// Nested destruction deeper than this is queued and run by the outermost release.
constexpr int kMaxNestedRelease = 64;
int g_releaseDepth = 0;
std::vector<SafePtrHolderBase*> g_pendingRelease;
}  // namespace

void ReleaseHolder(SafePtrHolderBase* holder) {
  if (--holder->count >= 1) return;
  if (g_releaseDepth >= kMaxNestedRelease) {
    g_pendingRelease.push_back(holder);
    return;
  }
  ++g_releaseDepth;
  holder->destroy(holder);
  if (g_releaseDepth == 1) {
    while (!g_pendingRelease.empty()) {
      SafePtrHolderBase* next = g_pendingRelease.back();
      g_pendingRelease.pop_back();
      next->destroy(next);
    }
  }
  --g_releaseDepth;
}

}  // namespace zor::detail
