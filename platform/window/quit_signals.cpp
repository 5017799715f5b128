#include "platform/window/quit_signals.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace zor {
namespace {

constexpr int kQuitSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int kSignalSlots = 32;  // every standard signal's number is below

std::atomic<int> g_quit_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// Async-signal-safe: one lock-free store, the first signal kept.
void RecordQuitSignal(int signo) {
  int none = 0;
  g_quit_signal.compare_exchange_strong(none, signo);
}

pid_t g_player = 0;
// The quit signals the player records, by number: those not ignored at start.
// Written before any fork and any handler, read by both.
bool g_caught[kSignalSlots] = {};

// In a process forked from the player (SDL shows its message box in one):
// it ends when the player ends, however the player ends, and the quit
// signals the player records end it at once; those the player ignores it
// ignores too. Only async-signal-safe calls.
void FollowThePlayer() {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  for (int signo : kQuitSignals)
    if (g_caught[signo]) sigaction(signo, &fallback, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_player) raise(SIGKILL);  // the player ended before the line above
}

// Run by exit() after the destructors of everything made since the signals
// were caught (the temporary folder's among them): ends the process by the
// signal that asked it to end. The signal goes to this thread, unblocked.
void EndByTheQuitSignal() {
  const int signo = QuitSignal();
  if (signo == 0) return;
  std::fflush(nullptr);  // exit() would flush after its handlers; this one does not return
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signo, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signo);
}

// Whether `signo` was ignored when the process started.
bool IgnoredAtStart(int signo) {
  struct sigaction current {};
  return sigaction(signo, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void CatchQuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (g_player != 0) return;
  g_player = getpid();
  for (int signo : kQuitSignals) g_caught[signo] = !IgnoredAtStart(signo);
  pthread_atfork(nullptr, nullptr, FollowThePlayer);
  // Registered before anything the run makes, so that it runs after all of
  // their destructors.
  std::atexit(EndByTheQuitSignal);
  struct sigaction action {};
  action.sa_handler = RecordQuitSignal;
  sigemptyset(&action.sa_mask);
  // Calls the signal interrupts are started again: the player looks at the
  // record where it waits, never at a failed call.
  action.sa_flags = SA_RESTART;
  for (int signo : kQuitSignals)
    if (g_caught[signo]) sigaction(signo, &action, nullptr);
}

int QuitSignal() { return g_quit_signal.load(); }

int ExitCodeAfterSignals(int code) {
  const int signo = QuitSignal();
  return signo != 0 ? 128 + signo : code;
}

}  // namespace zor
