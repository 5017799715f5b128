// Runs the real player executable headless and checks its exit code and what
// it tells the user: refusals, signals, a show with nothing to show, no audio.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/device.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "player/app/project_loader.h"
#include "player/show/audio_file.h"
#include "player/show/slide_show.h"
#include "tests/support/child_process.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"
#include "tools/tone_wav.h"

namespace zor {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::EnvChange;

constexpr char kRefusalLine[] = "Tolvessa: Cannot open file: Wrong file format.\n";

class PlayerExit : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("player-exit-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  // What SaveProject wrote.
  std::string WriteSaved(const std::string& name, const std::string& bytes) {
    return Write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }

  // The player on `args`, its standard error in the test's folder, with SDL's
  // silent audio driver unless `env` names another.
  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args, const std::vector<EnvChange>& env = {}) {
    std::vector<EnvChange> changes = {{"SDL_AUDIODRIVER", "dummy"}};
    changes.insert(changes.end(), env.begin(), env.end());
    return std::make_unique<ChildProcess>(ZOR_PLAYER_EXE, args, dir_ / "stderr.txt", changes);
  }

  // The player on `project`, which carries music, with its temporary
  // directory in `temp` (made here): null unless the show starts, which it
  // shows by copying its music there.
  std::unique_ptr<ChildProcess> StartShow(const std::string& project, const fs::path& temp,
                                          std::vector<EnvChange> env = {}) {
    fs::create_directories(temp);
    env.push_back({"TMPDIR", temp.c_str()});
    auto player = Start({project}, env);
    const bool started = player->WaitUntil([&] { return !fs::is_empty(temp); });
    EXPECT_TRUE(started) << player->Err();
    return started ? std::move(player) : nullptr;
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

// A whole project with one slide whose renderer class is `renderer`. Its
// bytes: the magic and container value (0-29), the show's header (30-73),
// the slide count (74-77), the slide's header (78-119), its five values
// (120-139), its name (140-149) and the renderer's class name (150-).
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

// A project with a magic `magic` and nothing after it.
std::vector<uint8_t> Magic(const std::string& magic) {
  std::vector<uint8_t> b;
  AppendWide(b, magic);
  return b;
}

// A carried track in the playlist, which the player copies to its temporary
// folder as it starts, just before its window shows.
void AddMusic(TQ_SlideShow_Light& show) {
  TQ_SafePtr<TQ_AudioFile> entry(new TQ_AudioFile);
  entry->name = u"tone";
  entry->file.path = u"tone.wav";
  entry->file.bytes = ToneWav(440.0, 1.0);
  entry->file.size = uint32_t(entry->file.bytes.size());
  show.playlist.push_back(entry);
}

// One slide showing a small picture, with or without music.
std::string PictureProject(bool music) {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  const std::vector<uint32_t> argb(16 * 16, 0xFF336699u);
  show.slides.push_back(
      test::PictureSlide(document, {u"blue.png", 1}, test::EncodePicture(test::PictureFile::Png, 16, 16, argb, false)));
  if (music) AddMusic(show);
  return SaveProject(show, document);
}

// The player makes its OpenGL device before it opens the project; where no
// device can be made it ends silently, which these tests do not cover.
bool CanMakeGlDevice() {
  if (!StartVideo()) return false;
  auto window = Window::Create({u"probe", {32, 32}});
  return window && gfx::CreateGlDevice(window->Handle()) != nullptr;
}

// With no argument, or a path that names no file, the player plays its embedded
// project until it is closed (tested in process through the application's
// frame hook). Every file it cannot read ends the run with the box's fixed
// text, after one line that says what was wrong with it.
TEST_F(PlayerExit, ProjectsThatCannotBeOpenedEndWithTheMessageAndCode1) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  fs::create_directories(dir_ / "a-folder");
  const std::string fifo = (dir_ / "a-pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  png.resize(400, 0);
  const std::string notProject = kNotAProject;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"a directory", {(dir_ / "a-folder").string()}, "it is a directory, not a project file"},
      {"a named pipe", {fifo}, "it is not a regular file"},
      // "plai": a header whose length byte 'i' asks for 105 units.
      {"a short file that is not a project", {Write("notes.txt", {'p', 'l', 'a', 'i', 'n'})}, notProject},
      {"a picture", {Write("picture.prj", png)}, notProject},
      {"an older project", {Write("old.prj", Magic("OKV v 4.1.0"))},
       "Cannot open file: Outdated file format. Please resave the project file with Muravane 3.4.21"},
      {"the editor's own file, in capitals", {Write("SHOW.YWK", MagicOnly())},
       "Cannot open file: Format is not supported."},
      {"a project whose slide show cannot be read", {Write("show.prj", MagicOnly())},
       "the stream ends at byte 30, inside a value of 4 bytes from byte 30"},
      {"a slide renderer no registry holds", {Write("unknown.prj", OneSlide("NoSuchRenderer"))},
       "unknown class name \"NoSuchRenderer\""},
      {"cut inside the show's class name", {Write("cut1.prj", Cut(OneSlide("X"), 40))},
       "the stream ends at byte 40, inside a value of 36 bytes from byte 34"},
      {"cut inside the slide's class name", {Write("cut2.prj", Cut(OneSlide("X"), 90))},
       "the stream ends at byte 90, inside a value of 34 bytes from byte 82"},
      {"cut inside the slide's values", {Write("cut3.prj", Cut(OneSlide("X"), 125))},
       "the stream ends at byte 125, inside a value of 4 bytes from byte 124"},
      {"further arguments are ignored", {Write("notes2.txt", {'x'}), "--windowed", "extra"}, notProject},
  };
  // The superuser reads any file whatever its mode.
  if (geteuid() != 0) {
    const std::string locked = Write("locked.prj", MagicOnly());
    fs::permissions(locked, fs::perms::none);
    cases.push_back({"a file that cannot be read", {locked}, "cannot read it: Permission denied"});
  }
  for (const Case& c : cases) {
    auto player = Start(c.args);
    EXPECT_EQ(player->Wait(), 1) << c.what;
    EXPECT_EQ(player->Err(), "Tolvessa: " + c.args[0] + ": " + c.reason + "\n" + kRefusalLine) << c.what;
  }
}

// A root whose class name announces 2^31 - 1 units, in a file that holds
// them all (20 GiB, sparse): the name is refused as soon as its length is
// read, and standard error says how long it was.
TEST_F(PlayerExit, AClassNameLongerThanAnyKnownIsRefusedAtOnce) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  std::vector<uint8_t> bytes = MagicOnly();
  bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  const std::string project = Write("long-name.prj", bytes);
  ASSERT_EQ(truncate(project.c_str(), off_t{20} << 30), 0);
  auto player = Start({project});
  EXPECT_EQ(player->Wait(), 1);
  EXPECT_EQ(player->Err(), "Tolvessa: " + project +
                               ": a class name of 2147483647 characters, longer than any known class name (34)\n" +
                               kRefusalLine);
}

// Where no display can be opened and no video driver was named, SDL falls
// back on its offscreen driver and the demo would play, unseen, until killed.
TEST_F(PlayerExit, WithoutADisplayThePlayerSaysSoAndEndsWithCode1) {
  // A console display can be driven without any of these variables.
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "a display may be reachable through /dev/dri";
  // The runtime folder holds no display's socket (unset, the display library
  // would complain about it on stderr).
  auto player = Start({}, {{"SDL_VIDEODRIVER", nullptr},
                           {"DISPLAY", nullptr},
                           {"WAYLAND_DISPLAY", nullptr},
                           {"XDG_RUNTIME_DIR", dir_.c_str()}});
  EXPECT_EQ(player->Wait(), 1);
  EXPECT_EQ(player->Err(), "Tolvessa: no display found (set SDL_VIDEODRIVER=offscreen to run without one)\n");
}

constexpr int kQuitSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// While it lives, this process ignores the quit signals named and takes the
// default action of the others, and so do the programs it starts meanwhile:
// an ignored signal stays ignored across exec, which is how nohup, and a
// script's background job, pass theirs on (this test program may itself be
// such a job).
class QuitSignalsAtStart {
 public:
  explicit QuitSignalsAtStart(const std::vector<int>& ignored = {}) {
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
      struct sigaction action {};
      const bool ignore = std::find(ignored.begin(), ignored.end(), kQuitSignals[i]) != ignored.end();
      action.sa_handler = ignore ? SIG_IGN : SIG_DFL;
      sigaction(kQuitSignals[i], &action, &before_[i]);
    }
  }
  ~QuitSignalsAtStart() {
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) sigaction(kQuitSignals[i], &before_[i], nullptr);
  }

 private:
  struct sigaction before_[std::size(kQuitSignals)] {};
};

// Whether the signal is in one of the masks the kernel shows for a process:
// "SigCgt" (caught) or "SigIgn" (ignored).
bool InSignalMask(pid_t pid, const std::string& mask, int signo) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(mask + ":", 0) == 0)
      return (std::stoull(line.substr(mask.size() + 1), nullptr, 16) >> (signo - 1)) & 1;
  return false;
}

// The terminal closing (SIGHUP), Ctrl+C (SIGINT), SIGQUIT and SIGTERM end a
// playing show as its close box does, the music's temporary copies removed,
// and then end the player by that very signal, so that a shell loop stops
// (its $? reads 128 + the signal's number). A signal the player's parent
// ignored stays ignored: the show plays on until another comes.
TEST_F(PlayerExit, EachQuitSignalEndsTheShowByItselfAndRemovesTheTemporaryFolder) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  const std::string project = WriteSaved("music.prj", PictureProject(true));
  struct Case {
    const char* what;
    std::vector<int> ignored;  // by the parent, and sent first
    int ending;
  };
  const Case cases[] = {
      {"the terminal closes", {}, SIGHUP},
      {"Ctrl+C", {}, SIGINT},
      {"Ctrl+\\", {}, SIGQUIT},
      {"kill", {}, SIGTERM},
      {"under nohup the terminal closes, then kill", {SIGHUP}, SIGTERM},
      {"a script's background job on Ctrl+C and Ctrl+\\, then kill", {SIGINT, SIGQUIT}, SIGTERM},
  };
  // SIGQUIT's default action leaves a core file where the limit allows one.
  struct rlimit core {};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
  const struct rlimit no_core {0, core.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  for (const Case& c : cases) {
    const fs::path temp = dir_ / ("temp-" + std::to_string(&c - cases));
    std::unique_ptr<ChildProcess> player;
    {
      const QuitSignalsAtStart dispositions(c.ignored);
      player = StartShow(project, temp);
    }
    ASSERT_TRUE(player) << c.what;
    for (int signo : kQuitSignals) {
      const bool ignored = std::find(c.ignored.begin(), c.ignored.end(), signo) != c.ignored.end();
      EXPECT_EQ(InSignalMask(player->Pid(), "SigIgn", signo), ignored) << c.what << ": " << strsignal(signo);
      EXPECT_EQ(InSignalMask(player->Pid(), "SigCgt", signo), !ignored) << c.what << ": " << strsignal(signo);
    }
    // A caught signal would be the first recorded, and the one the player
    // ends by: the kernel hands lower-numbered signals over first.
    for (int signo : c.ignored) kill(player->Pid(), signo);
    kill(player->Pid(), c.ending);
    EXPECT_EQ(player->Wait(), 128 + c.ending) << c.what;
    EXPECT_EQ(player->EndingSignal(), c.ending) << c.what;
    EXPECT_TRUE(fs::is_empty(temp)) << c.what;
    EXPECT_EQ(player->Err(), "") << c.what;
  }
  setrlimit(RLIMIT_CORE, &core);
}

// What an X server's window manager says it manages (_NET_CLIENT_LIST), each
// change on a line of its own, from construction until Windows() is read.
class ManagedWindows {
 public:
  explicit ManagedWindows(const fs::path& log)
      : spy_("/bin/sh", {"-c", "exec stdbuf -oL xprop -root -spy _NET_CLIENT_LIST >&2"}, log) {
    // Its first line is the list as it stands.
    started_ = spy_.WaitUntil([&] { return spy_.Err().find('\n') != std::string::npos; });
  }
  bool Started() const { return started_; }
  // Whether any window was managed meanwhile (a window id is written "0x...").
  bool AnyShown() const { return spy_.Err().find("0x") != std::string::npos; }

 private:
  ChildProcess spy_;
  bool started_ = false;
};

// A project of 24 large pictures, with music, whose load and preparation
// take a good part of a second.
std::string ManyPicturesProject() {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  std::vector<uint32_t> noise(256 * 256);
  for (int i = 0; i < 24; ++i) {
    for (size_t t = 0; t < noise.size(); ++t) noise[t] = uint32_t((t * 2654435761u) ^ (i * 40503u)) | 0xFF000000u;
    show.slides.push_back(test::PictureSlide(document, {u"noise" + FromUtf8(std::to_string(i)) + u".png", i + 1},
                                             test::EncodePicture(test::PictureFile::Png, 256, 256, noise, false)));
  }
  AddMusic(show);
  return SaveProject(show, document);
}

// A signal at any moment of the start (the program's own loading, starting
// the video, making the window and the device, reading the project, preparing
// its slides) ends the player by that signal soon after, with no refusal,
// nothing left in the temporary folder, and, where the start had not reached
// the music's copies yet, without ever showing the window. On an idle machine
// the start takes 1-2 s and each signal is answered within 0.3 s; the bound
// here is generous for a loaded machine. On an X server (run_under_x.sh, test
// StartSignalsUnderX) the window manager tells whether the window showed.
TEST_F(PlayerExit, ASignalAtAnyMomentOfTheStartEndsThePlayerByItSoonAndShowsNoWindow) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool on_x = std::getenv("DISPLAY") && driver && std::string(driver) == "x11";
  const std::string many = WriteSaved("many.prj", ManyPicturesProject());
  struct Project {
    const char* what;
    std::vector<std::string> args;
  };
  const Project projects[] = {{"the embedded demo", {}}, {"a file of many pictures", {many}}};
  // Seconds after the program started. On an idle machine the later ones
  // fall in the demo's slides' preparation, after its load.
  constexpr double kMoments[] = {0.05, 0.2, 0.6, 1.0, 1.3, 1.6};
  int run = 0;
  for (const Project& p : projects) {
    for (double moment : kMoments) {
      const std::string what = std::string(p.what) + ", signal at " + std::to_string(moment) + " s";
      const fs::path temp = dir_ / ("temp-" + std::to_string(run++));
      fs::create_directories(temp);
      std::optional<ManagedWindows> windows;
      if (on_x) {
        ASSERT_TRUE(windows.emplace(dir_ / "windows.txt").Started()) << what;
      }
      const int signo = run % 2 == 0 ? SIGINT : SIGTERM;
      std::unique_ptr<ChildProcess> player;
      {
        const QuitSignalsAtStart dispositions;
        player = Start(p.args, {{"TMPDIR", temp.c_str()}});
      }
      std::this_thread::sleep_for(std::chrono::duration<double>(moment));
      const auto sent = std::chrono::steady_clock::now();
      kill(player->Pid(), signo);
      // Looked at after the signal went: the start had not come to the music.
      const bool before_music = fs::is_empty(temp);
      EXPECT_EQ(player->Wait(), 128 + signo) << what;
      const std::chrono::duration<double> answer = std::chrono::steady_clock::now() - sent;
      EXPECT_EQ(player->EndingSignal(), signo) << what;
      EXPECT_LT(answer.count(), 5.0) << what;
      EXPECT_TRUE(fs::is_empty(temp)) << what;
      EXPECT_EQ(player->Err(), "") << what;
      if (windows && before_music) {
        EXPECT_FALSE(windows->AnyShown()) << what;
      }
    }
  }
  // The window manager's list does show the player's window once it plays.
  if (on_x) {
    ManagedWindows windows(dir_ / "windows.txt");
    ASSERT_TRUE(windows.Started());
    auto player = StartShow(many, dir_ / "temp-playing");
    ASSERT_TRUE(player);
    EXPECT_TRUE(test::PollUntil([&] { return windows.AnyShown(); }, std::chrono::seconds(10)));
    kill(player->Pid(), SIGTERM);
    EXPECT_EQ(player->Wait(), 128 + SIGTERM);
  }
}

// A valid header followed by zeros reads as a show without slides (every
// slide read has its renderer): it plays, black, and the player says why the
// screen stays black.
TEST_F(PlayerExit, AShowWithNothingToShowSaysSoAndPlays) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  std::vector<uint8_t> zeros = MagicOnly();
  zeros.resize(zeros.size() + 256, 0);
  const std::string kNothing = "Tolvessa: the project holds no slide that shows anything: the screen stays black\n";
  struct Case {
    const char* what;
    std::string bytes;
  };
  TQ_DocResManager document;
  const TQ_SlideShow_Light empty;
  const Case cases[] = {
      {"a header and zeros", std::string(zeros.begin(), zeros.end())},
      {"a show saved without slides", SaveProject(empty, document)},
  };
  for (const Case& c : cases) {
    auto player = Start({WriteSaved("nothing.prj", c.bytes)});
    ASSERT_TRUE(player->WaitUntil([&] { return player->Err() == kNothing; })) << c.what << ": " << player->Err();
    kill(player->Pid(), SIGTERM);
    EXPECT_EQ(player->Wait(), 128 + SIGTERM) << c.what;  // it was still playing
  }
  // A show with a picture says nothing.
  auto player = StartShow(WriteSaved("picture.prj", PictureProject(true)), dir_ / "temp");
  ASSERT_TRUE(player);
  kill(player->Pid(), SIGTERM);
  EXPECT_EQ(player->Wait(), 128 + SIGTERM);
  EXPECT_EQ(player->Err(), "");
}

// Without a sound card the show plays silently, with one line saying so and
// nothing from the audio libraries.
TEST_F(PlayerExit, WithoutAnAudioDeviceOneLineSaysTheShowPlaysSilently) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  const std::string kSilent = "Tolvessa: no audio device could be opened: the show plays without sound\n";
  const std::string project = WriteSaved("picture.prj", PictureProject(true));
  struct Case {
    const char* what;
    const char* driver;  // SDL_AUDIODRIVER
    bool may_open;       // where a sound card answers, the show plays with sound
  };
  const Case cases[] = {
      {"ALSA", "alsa", true},
      {"SDL's own order of drivers", nullptr, true},
      {"a driver SDL does not have", "no-such-driver", false},
  };
  for (const Case& c : cases) {
    auto player = StartShow(project, dir_ / ("temp-" + std::to_string(&c - cases)), {{"SDL_AUDIODRIVER", c.driver}});
    ASSERT_TRUE(player) << c.what;
    kill(player->Pid(), SIGTERM);
    EXPECT_EQ(player->Wait(), 128 + SIGTERM) << c.what;
    const std::string err = player->Err();
    if (!(err.empty() && c.may_open)) {
      EXPECT_EQ(err, kSilent) << c.what;
    }
  }
}

// Whether `pid` is still running (not ended, nor ended and waiting to be reaped).
bool StillRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The superuser writes and reads anything whatever its mode; run that way the
// player meets modes as any other user does.
std::vector<std::string> WithoutPermissionOverride(const std::vector<std::string>& command) {
  if (geteuid() != 0) return command;
  std::vector<std::string> wrapped = {"/bin/sh", "-c",
                                      "exec setpriv --bounding-set=-dac_override,-dac_read_search -- \"$@\"", "sh"};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

// `command` with a small file system of its own (tmpfs with `options`) over
// `folder`, which no other process sees.
std::vector<std::string> OnOwnFileSystem(const std::string& options, const fs::path& folder,
                                         const std::vector<std::string>& command) {
  std::vector<std::string> wrapped = {
      "/bin/sh", "-c",
      "exec unshare -m -- /bin/sh -c 'mount -t tmpfs -o \"$0\" tmpfs \"$1\" && shift && exec \"$@\"' \"$@\"", "sh",
      options, folder.string()};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

bool CanMountOwnFileSystems() {
  test::ChildProcess probe("/bin/sh", {"-c", "unshare -m -- true 2>/dev/null"}, "/dev/null");
  return probe.Wait() == 0;
}

// The player copied into `folder`, without the resource module's pack.
std::string LonePlayer(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path exe = folder / "tolvessa";
  fs::copy_file(ZOR_PLAYER_EXE, exe, fs::copy_options::overwrite_existing);
  fs::permissions(exe, fs::perms::owner_all);
  return exe.string();
}

// A file name is bytes: one that is not UTF-8 plays. What a show plays
// without is said in one line on standard error, and it plays on: the
// resource module's pack missing or unreadable, music that cannot be copied
// to be played, a path that names no file (the built-in project plays).
TEST_F(PlayerExit, WhatAShowPlaysWithoutIsOneLineAndItPlaysOn) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  const std::string project = WriteSaved("music.prj", PictureProject(true));
  const std::string latin1 = WriteSaved("caf\xe9 show.prj", PictureProject(true));
  const std::string exe = ZOR_PLAYER_EXE;
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string kPackLost = ": the resource module's pictures, meshes and effects will not show\n";
  const auto musicLost = [](const fs::path& folder, int error) {
    return "Tolvessa: the music cannot be unpacked into " + folder.string() + ": " + std::strerror(error) +
           ": the show plays without it\n";
  };
  const auto noFile = [](const std::string& path, int error) {
    return "Tolvessa: " + path + ": " + std::strerror(error) + ": the built-in project plays instead\n";
  };
  struct Case {
    const char* what;
    std::vector<std::string> command;
    std::vector<EnvChange> env;
    fs::path temp;  // TMPDIR
    std::string err;
    bool music_copied;
    bool mounts = false;
  };
  const fs::path own = dir_ / "own";
  const std::string lone1 = LonePlayer(dir_ / "lone1"), lone2 = LonePlayer(dir_ / "lone2"),
                    lone3 = LonePlayer(dir_ / "lone3");
  fs::create_directories(dir_ / "lone2/common_res.pack");
  std::ofstream(dir_ / "lone3/common_res.pack") << "ZRPK\x02";  // a version no player wrote
  std::vector<Case> cases = {
      {"a name that is not UTF-8, C locale", {exe, latin1}, {{"LC_ALL", "C"}}, dir_ / "t1", "", true},
      {"a name that is not UTF-8, UTF-8 locale", {exe, latin1}, {{"LC_ALL", "C.UTF-8"}}, dir_ / "t2", "", true},
      {"a path that names no file", {exe, (dir_ / "sumer.prj").string()}, {}, dir_ / "t3",
       noFile((dir_ / "sumer.prj").string(), ENOENT), true},
      {"a name that is not UTF-8 and names no file", {exe, (dir_ / "caf\xe9.prj").string()}, {}, dir_ / "t4",
       noFile((dir_ / "caf\xe9.prj").string(), ENOENT), true},
      {"a path through a file", {exe, project + "/show.prj"}, {}, dir_ / "t5", noFile(project + "/show.prj", ENOTDIR),
       true},
      {"no module pack beside the player", {lone1, project}, {}, dir_ / "t6",
       "Tolvessa: " + (dir_ / "lone1/common_res.pack").string() + ": cannot read it: No such file or directory" +
           kPackLost,
       true},
      {"a folder in the module pack's place", {lone2, project}, {},
       dir_ / "t7", "Tolvessa: " + (dir_ / "lone2/common_res.pack").string() + ": cannot read it: Is a directory" +
           kPackLost,
       true},
      {"a module pack that is none", {lone3, project}, {},
       dir_ / "t8", "Tolvessa: " + (dir_ / "lone3/common_res.pack").string() + ": it is not a resource pack" +
           kPackLost,
       true},
      {"a temporary folder one cannot write in", WithoutPermissionOverride({exe, project}), {}, locked,
       musicLost(locked, EACCES), false},
      {"a full temporary folder", OnOwnFileSystem("size=16k", own, {exe, project}), {}, own, musicLost(own, ENOSPC),
       false, true},
      {"a temporary folder on a read-only file system", OnOwnFileSystem("ro", own, {exe, project}), {}, own,
       musicLost(own, EROFS), false, true},
  };
  const bool can_mount = CanMountOwnFileSystems();
  for (Case& c : cases) {
    if (c.mounts && !can_mount) {
      std::cout << "left out (no mount namespace can be made here): " << c.what << "\n";
      continue;
    }
    fs::create_directories(c.temp);
    c.env.push_back({"TMPDIR", c.temp.c_str()});
    c.env.push_back({"SDL_AUDIODRIVER", "dummy"});
    const std::vector<std::string> args(c.command.begin() + 1, c.command.end());
    test::ChildProcess player(c.command[0], args, dir_ / "stderr.txt", c.env);
    // The show has started once its music is copied, or once the music's
    // loss, told last, is told.
    const bool started = player.WaitUntil([&] {
      return player.Err() == c.err && (!c.music_copied || !fs::is_empty(c.temp));
    });
    EXPECT_TRUE(started) << c.what << ": " << player.Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(StillRunning(player.Pid())) << c.what << ": the show does not play on";
    EXPECT_EQ(player.Err(), c.err) << c.what;
    kill(player.Pid(), SIGTERM);
    player.Wait();
  }
}

// A refusal says why, the system's reason included, and nothing about sound:
// no show starts that could lack it.
TEST_F(PlayerExit, ARefusalSaysWhyAndNothingAboutSound) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  const std::string notes = Write("notes.txt", {'p', 'l', 'a', 'i', 'n'});
  const std::string unreadable = Write("caf\xe9 locked.prj", MagicOnly());
  fs::permissions(unreadable, fs::perms::none);
  struct Case {
    const char* what;
    std::vector<std::string> command;
    std::string reason;
  };
  const Case cases[] = {
      {"a file of another kind", {ZOR_PLAYER_EXE, notes}, notes + ": " + kNotAProject},
      {"a file that cannot be read, its name not UTF-8", WithoutPermissionOverride({ZOR_PLAYER_EXE, unreadable}),
       unreadable + ": cannot read it: Permission denied"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> args(c.command.begin() + 1, c.command.end());
    test::ChildProcess player(c.command[0], args, dir_ / "stderr.txt", {{"SDL_AUDIODRIVER", "no-such-driver"}});
    EXPECT_EQ(player.Wait(), 1) << c.what;
    EXPECT_EQ(player.Err(), "Tolvessa: " + c.reason + "\n" + kRefusalLine) << c.what;
  }
}

// The processes whose parent is `pid`.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  while (const dirent* entry = readdir(proc)) {
    const pid_t candidate = std::atoi(entry->d_name);
    if (candidate <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == pid)
      children.push_back(candidate);
  }
  closedir(proc);
  return children;
}

// The name the kernel gives the program a process runs.
std::string CommandName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// On a real display the refusal's message box stays until it is closed; a
// quit signal ends the player meanwhile, and the box, shown by a process of
// its own, goes with it. Runs under run_under_x.sh (test ErrorBoxUnderX).
TEST_F(PlayerExit, AQuitSignalEndsThePlayerWhileItsErrorBoxIsUp) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") || !driver || std::string(driver) != "x11")
    GTEST_SKIP() << "needs an X display (SDL_VIDEODRIVER=x11)";
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  // Whatever the player leaves running becomes this process's child.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string bad = Write("bad.prj", {'p', 'l', 'a', 'i', 'n'});
  struct Case {
    int signo;
    int ignored;  // by the player's parent, and by the box's process then; 0 for none
  };
  for (const Case& c : {Case{SIGTERM, 0}, Case{SIGINT, SIGHUP}}) {
    const int signo = c.signo;
    std::unique_ptr<ChildProcess> player;
    {
      const QuitSignalsAtStart dispositions(c.ignored ? std::vector<int>{c.ignored} : std::vector<int>{});
      player = Start({bad}, {{"CI", nullptr}});
    }
    // The box is up once the player, having said why, has a process showing
    // it: a copy of itself (the message bus library forks one as the player
    // starts, to run a program of its own).
    pid_t box = 0;
    ASSERT_TRUE(player->WaitUntil([&] {
      if (player->Err().find(kRefusalLine) == std::string::npos) return false;
      for (pid_t child : ChildrenOf(player->Pid()))
        if (CommandName(child) == CommandName(player->Pid())) box = child;
      return box != 0;
    })) << player->Err();
    // The box's process takes the default action of every quit signal the
    // player catches, and ignores those it ignores.
    // Set in the box's process right after its fork.
    test::PollUntil([&] {
      return std::none_of(std::begin(kQuitSignals), std::end(kQuitSignals),
                          [&](int quit) { return InSignalMask(box, "SigCgt", quit); });
    }, std::chrono::seconds(5));
    for (int quit : kQuitSignals) {
      EXPECT_EQ(InSignalMask(box, "SigIgn", quit), quit == c.ignored) << strsignal(quit);
      EXPECT_FALSE(InSignalMask(box, "SigCgt", quit)) << strsignal(quit);
    }
    kill(player->Pid(), signo);
    EXPECT_EQ(player->Wait(), 128 + signo) << strsignal(signo);
    EXPECT_EQ(player->EndingSignal(), signo) << strsignal(signo);
    EXPECT_NE(player->Err().find(kRefusalLine), std::string::npos) << strsignal(signo) << ": " << player->Err();
    // The box's process ends as well: nothing is left for this process to reap.
    const bool all_gone = test::PollUntil([] {
      int status = 0;
      pid_t reaped = 0;
      while ((reaped = waitpid(-1, &status, WNOHANG)) > 0) {
      }
      return reaped < 0 && errno == ECHILD;
    });
    EXPECT_TRUE(all_gone) << strsignal(signo) << ": the box outlived the player";
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace zor
