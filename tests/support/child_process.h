#pragma once
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zor::test {

// A variable of a child's environment, set to `value` or removed (null).
struct EnvChange {
  const char* name;
  const char* value;
};

// Looks every 20 ms, for at most `limit`, until `done` holds; whether it did.
bool PollUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));

// A program run as a child process, its standard error written to a file
// (emptied first). Once constructed the child runs the program: a signal
// sent to Pid() reaches the program itself. Destroying it kills the child if
// it still runs.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args, std::filesystem::path err_file,
               const std::vector<EnvChange>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Looks every 20 ms, for at most `limit`, until `done` holds (true) or the
  // child has ended (false).
  bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));
  // The exit code once the child has ended, waiting at most `limit` before it
  // is killed, as a shell's $? gives it: 128 + the signal's number for a
  // child a signal ended; -1 when it was killed then.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(30));
  // The signal that ended the child; 0 while it runs or when it exited.
  int EndingSignal() const { return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }
  // What it has written to standard error so far.
  std::string Err() const;

 private:
  bool Reap(bool block);

  pid_t pid_ = -1;
  std::filesystem::path err_file_;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace zor::test
