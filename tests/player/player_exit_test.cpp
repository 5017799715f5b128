// Runs the real player executable headless and checks its exit code and what
// it tells the user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/device.h"
#include "platform/window/video.h"
#include "platform/window/window.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;  // -1: killed after the time limit
  std::string err;
};

// A variable of the player's environment, set to `value` or removed (null).
struct EnvChange {
  const char* name;
  const char* value;
};

// Runs the player with `args` and its environment changed by `env`, for at
// most 30 seconds.
Outcome RunPlayer(const std::vector<std::string>& args, const fs::path& err_file,
                  const std::vector<EnvChange>& env = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    for (const EnvChange& e : env) e.value ? setenv(e.name, e.value, 1) : unsetenv(e.name);
    std::vector<char*> argv = {const_cast<char*>(ZOR_PLAYER_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZOR_PLAYER_EXE, argv.data());
    _exit(127);
  }
  Outcome out;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) out.exit_code = WEXITSTATUS(status);
  std::ostringstream s;
  s << std::ifstream(err_file).rdbuf();
  out.err = s.str();
  return out;
}

class PlayerExit : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("player-exit-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }

  fs::path dir_;
};

// The current magic "OKV v 5.0.0" and the container value, nothing after them.
std::vector<uint8_t> MagicOnly() {
  std::vector<uint8_t> b = {0xFF, 0xFE, 0xFF, 11};
  for (char c : std::string("OKV v 5.0.0")) b.insert(b.end(), {static_cast<uint8_t>(c), 0});
  b.insert(b.end(), {1, 0, 0, 0});
  return b;
}

void AppendWide(std::vector<uint8_t>& b, const std::string& ascii) {
  b.insert(b.end(), {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(ascii.size())});
  for (char c : ascii) b.insert(b.end(), {static_cast<uint8_t>(c), 0});
}
void AppendU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A whole project with one slide whose renderer class is `renderer`.
std::vector<uint8_t> OneSlide(const std::string& renderer) {
  std::vector<uint8_t> b = MagicOnly();
  AppendWide(b, "TQ_SlideShow_Light");
  AppendU32(b, 2);
  AppendU32(b, 1);
  AppendWide(b, "TQ_SlideContainer");
  AppendU32(b, 6);
  for (uint32_t v : {0u, 0x3F800000u, 0x3F800000u, 0x41200000u, 0u}) AppendU32(b, v);
  AppendWide(b, "one");
  AppendWide(b, renderer);
  AppendU32(b, 1);
  for (int i = 0; i < 8; ++i) AppendU32(b, 0);
  return b;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t keep) {
  b.resize(keep);
  return b;
}

// The player makes its OpenGL device before it opens the project; where no
// device can be made it ends silently, which these tests do not cover.
bool CanMakeGlDevice() {
  if (!zor::StartVideo()) return false;
  auto window = zor::Window::Create({u"probe", {32, 32}});
  return window && zor::gfx::CreateGlDevice(window->Handle()) != nullptr;
}

// With no argument, or a path that names no file, the player plays its embedded
// project until it is closed (tested in process through the application's
// frame hook). Every file it cannot read ends the run.
TEST_F(PlayerExit, ProjectsThatCannotBeOpenedEndWithTheMessageAndCode1) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  const std::string kMessage = "Tolvessa: Cannot open file: Wrong file format.\n";
  fs::create_directories(dir_ / "a-folder");
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a directory", {(dir_ / "a-folder").string()}},
      {"a file that is not a project", {Write("notes.txt", {'p', 'l', 'a', 'i', 'n'})}},
      {"the editor's own file, in capitals", {Write("SHOW.YWK", MagicOnly())}},
      {"a project whose slide show cannot be read", {Write("show.prj", MagicOnly())}},
      {"a slide renderer no registry holds", {Write("unknown.prj", OneSlide("NoSuchRenderer"))}},
      {"cut inside the root header", {Write("cut1.prj", Cut(OneSlide("X"), 40))}},
      {"cut inside the slide", {Write("cut2.prj", Cut(OneSlide("X"), 90))}},
      {"cut inside the slide's name", {Write("cut3.prj", Cut(OneSlide("X"), 125))}},
      {"further arguments are ignored", {Write("notes2.txt", {'x'}), "--windowed", "extra"}},
  };
  for (const Case& c : cases) {
    const Outcome out = RunPlayer(c.args, dir_ / "stderr.txt");
    EXPECT_EQ(out.exit_code, 1) << c.what;
    EXPECT_EQ(out.err, kMessage) << c.what;
  }
}

// Where no display can be opened and no video driver was named, SDL falls
// back on its offscreen driver and the demo would play, unseen, until killed.
TEST_F(PlayerExit, WithoutADisplayThePlayerSaysSoAndEndsWithCode1) {
  // A console display can be driven without any of these variables.
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "a display may be reachable through /dev/dri";
  // The runtime folder holds no display's socket (unset, the display library
  // would complain about it on stderr).
  const Outcome out = RunPlayer({}, dir_ / "stderr.txt",
                                {{"SDL_VIDEODRIVER", nullptr},
                                 {"DISPLAY", nullptr},
                                 {"WAYLAND_DISPLAY", nullptr},
                                 {"XDG_RUNTIME_DIR", dir_.c_str()}});
  EXPECT_EQ(out.exit_code, 1);
  EXPECT_EQ(out.err, "Tolvessa: no display found (set SDL_VIDEODRIVER=offscreen to run without one)\n");
}

}  // namespace
