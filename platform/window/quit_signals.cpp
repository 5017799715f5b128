#include "platform/window/quit_signals.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>

namespace zor {
namespace {

constexpr int kQuitSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

std::atomic<int> g_quit_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// Async-signal-safe: one lock-free store, the first signal kept.
void RecordQuitSignal(int signo) {
  int none = 0;
  g_quit_signal.compare_exchange_strong(none, signo);
}

pid_t g_player = 0;

// In a process forked from the player (SDL shows its message box in one):
// it ends when the player ends, however the player ends, and the quit
// signals end it at once. Only async-signal-safe calls.
void FollowThePlayer() {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  for (int signo : kQuitSignals) sigaction(signo, &fallback, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_player) raise(SIGKILL);  // the player ended before the line above
}

}  // namespace

void CatchQuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (g_player == 0) {
    g_player = getpid();
    pthread_atfork(nullptr, nullptr, FollowThePlayer);
  }
  struct sigaction action {};
  action.sa_handler = RecordQuitSignal;
  sigemptyset(&action.sa_mask);
  // Calls the signal interrupts are started again: the player looks at the
  // record where it waits, never at a failed call.
  action.sa_flags = SA_RESTART;
  for (int signo : kQuitSignals) sigaction(signo, &action, nullptr);
}

int QuitSignal() { return g_quit_signal.load(); }

int ExitCodeAfterSignals(int code) {
  const int signo = QuitSignal();
  return signo != 0 ? 128 + signo : code;
}

}  // namespace zor
