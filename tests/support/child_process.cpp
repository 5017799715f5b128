/*
 * Starts a program by fork and exec and follows it to its end by polling. The waiting methods and
 * the destructor learn of the end through Reap, which keeps it in ended_ and status_, so a child
 * already collected is neither waited for nor signalled again. A child that outlives its limit or
 * its object is killed and then collected with a blocking wait, so it does not stay behind as a
 * zombie.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

namespace zor::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           std::filesystem::path err_file, const std::vector<EnvChange>& env)
    : err_file_(std::move(err_file)) {
  // Emptied here, so no earlier child's words are read as this one's.
  const int err = open(err_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // Closed by the exec: until then the child is a copy of this process, with
  // its signal handlers, and a signal sent then would never reach the program.
  int exec_done[2];
  if (err < 0 || pipe2(exec_done, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // The copy made by dup2 lacks the close-on-exec flag, so standard error survives the exec
    // while `err` itself closes.
    dup2(err, STDERR_FILENO);
    for (const EnvChange& e : env) e.value ? setenv(e.name, e.value, 1) : unsetenv(e.name);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // The parent's own write end must go first, or the read below would never see end of file.
  close(exec_done[1]);
  char byte = 0;
  while (pid_ > 0 && read(exec_done[0], &byte, 1) < 0 && errno == EINTR) {
  }
  close(exec_done[0]);
  close(err);
}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0 || ended_) return;
  kill(pid_, SIGKILL);
  Reap(true);
}

bool ChildProcess::Reap(bool block) {
  if (ended_) return true;
  if (pid_ <= 0) return ended_ = true;
  // With WNOHANG waitpid gives 0 while the child runs, which leaves ended_ false.
  ended_ = waitpid(pid_, &status_, block ? 0 : WNOHANG) == pid_;
  return ended_;
}

bool PollUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Asked before the clock is read, so even a zero limit gets one look.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool ChildProcess::WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  bool held = false;
  // `held` tells the two reasons for stopping apart; `done` is asked first and wins over an ended
  // child.
  PollUntil([&] { return (held = done()) || Reap(false); }, limit);
  return held;
}

int ChildProcess::Wait(std::chrono::seconds limit) {
  PollUntil([&] { return Reap(false); }, limit);
  if (!ended_) {
    kill(pid_, SIGKILL);
    Reap(true);
    return -1;
  }
  // A child ended by SIGKILL (9) gives 137.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

std::string ChildProcess::Err() const {
  std::ostringstream s;
  s << std::ifstream(err_file_).rdbuf();
  return s.str();
}

}  // namespace zor::test
