// Particle trees in whole projects: written by the classes, read by the
// loader and played on the recording device; what the loader does with
// objects of the wrong kind and names the player never makes; and the real
// player refusing a tree with a name no registry holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "particles/physics/const_group.h"
#include "particles/tree/particle_system.h"
#include "particles/tree/picture_node.h"
#include "platform/device/device.h"
#include "platform/device/recording/recording_device.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/document/doc_res_manager.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"
#include "tests/particles/tree/particle_records.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

// A show of one slide holding a tree: root, a picture node named
// "marked-node" with 5 particles.
std::string TreeProject() {
  TQ_SlideShow_Light show;
  TQ_SafePtr<TQ_SlideContainer> slide(new TQ_SlideContainer);
  slide->renderer = TQ_SafePtr<TQ_2D_Light>(new TQ_2D_Light);
  auto tree = std::make_unique<ZOR_PtclSys_Constructor>();
  auto& picture = tree->root->AddChildNode(std::make_unique<ZOR_PtclSysNode_Picture>());
  // The tests below search the saved bytes for this name, so it must match the one their fixtures
  // write.
  picture.name = u"marked-node";
  // The static_cast is unchecked: it relies on a new picture node carrying a constant point group
  // as its physics. The 5 is the count Play is expected to answer.
  static_cast<ZOR_PtclSysPhys_ConstPntGroup&>(*picture.physics).count.value = 5;
  slide->firstObjects.push_back(std::move(tree));
  show.slides.push_back(slide);
  TQ_DocResManager document;
  return SaveProject(show, document);
}

std::string Bytes(const test::ByteFixture& f) { return f.Str(); }

// `bytes` with the first `from` replaced by `to`.
std::string Splice(std::string bytes, const std::string& from, const std::string& to) {
  const size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos);
  // Only the first match changes, and `to` may differ from `from` in length. A missing `from`
  // fails the test but returns the bytes as they were, because replace at npos would throw.
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// Puts a recording device into the global device record for each test. TearDown restores the old
// record before the members are destroyed, so the record does not keep a pointer to a dead device.
class ParticleProject : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentDeviceRecord();
    CurrentDeviceRecord().device = &device_;
    CurrentDeviceRecord().backBufferWidth = 320;
    CurrentDeviceRecord().backBufferHeight = 200;
    context_.MakeCurrent();
  }
  void TearDown() override { CurrentDeviceRecord() = saved_; }

  // Loads and plays two seconds; answers the picture node's particle count.
  size_t Play(const std::string& bytes) {
    std::unique_ptr<ShowRoot> root = LoadProjectBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    // A cast to a reference throws on another type, and at(0) below throws on an empty list, so a
    // project that loaded without its tree fails here instead of reading a wrong object.
    auto& show = dynamic_cast<TQ_SlideShow_Light&>(*root);
    root->PrepareSlides();
    root->SetFitMode(1);
    for (int step = 0; step <= 8; ++step) {
      root->Update(step * 0.25f);
      root->Render();
    }
    auto& object = dynamic_cast<ZOR_PtclSys_Obj&>(*show.slides[0]->firstRender.at(0));
    const auto& node = dynamic_cast<const ZOR_PtclSysNode_Picture&>(*object.Owner().root->children.value.at(0));
    return node.GetParticles()->size();
  }

  gfx::RecordingDevice device_{320, 200};
  RenderContext context_;
  DeviceRecord saved_;
};

TEST_F(ParticleProject, AWrittenTreePlays) { EXPECT_EQ(Play(TreeProject()), 5u); }

TEST_F(ParticleProject, NamesThePlayerNeverMakesAreReadAndDropped) {
  test::ByteFixture emptyHelper, helper, emptyEditing, editing;
  test::NodeLevel(emptyHelper, u"marked-node");
  test::NodeLevel(helper, u"marked-node", {}, {}, 2, u"TQ_PtclSysNodeHelper");
  test::PhysicsLevel(emptyEditing, 3);
  test::PhysicsLevel(editing, 3, nullptr, u"TQ_PtclSys_Origin_UI_Curve");
  // Each pair of fixtures encodes the same level, once plain and once with the extra class name.
  // The plain bytes must occur exactly in the saved project for the swap to work.
  std::string bytes = Splice(TreeProject(), Bytes(emptyHelper), Bytes(helper));
  bytes = Splice(bytes, Bytes(emptyEditing), Bytes(editing));
  EXPECT_EQ(Play(bytes), 5u);
}

TEST_F(ParticleProject, AChildOfAnotherKindIsDroppedAndTheTreePlays) {
  test::ByteFixture alone, withStranger;
  alone.Wide(u"marked-node").U32(0);
  // The child count after the name goes from 0 to 1, and a whole point group record follows where
  // a node belongs. Its 9 differs from the picture's 5, so the result also shows that the node
  // kept its own physics.
  withStranger.Wide(u"marked-node").U32(1).Bytes(test::ConstGroup(9).Str());
  EXPECT_EQ(Play(Splice(TreeProject(), Bytes(alone), Bytes(withStranger))), 5u);
}

TEST_F(ParticleProject, ANameNoRegistryHoldsRefusesTheProject) {
  test::ByteFixture known, unknown;
  known.Wide(u"ZOR_PtclSysNode_Picture");
  // Only the last letter differs, so the length and the place of every later byte stay the same
  // and just the name lookup can fail.
  unknown.Wide(u"ZOR_PtclSysNode_Pictury");
  const std::string bytes = Splice(TreeProject(), Bytes(known), Bytes(unknown));
  EXPECT_THROW(LoadProjectBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), TQ_Error);
}

// The player makes its OpenGL device before it opens the project.
bool CanMakeGlDevice() {
  if (!StartVideo()) return false;
  auto window = Window::Create({u"probe", {32, 32}});
  return window && gfx::CreateGlDevice(window->Handle()) != nullptr;
}

// Runs the player on `project` for at most 30 s; its exit code (-1 when killed).
int RunPlayer(const std::string& project, std::string& err) {
  const fs::path errFile = fs::temp_directory_path() / ("ptree-player-" + std::to_string(getpid()) + ".txt");
  const pid_t pid = fork();
  if (pid == 0) {
    // Redirected before execl, since the new program inherits the open descriptor.
    freopen(errFile.c_str(), "w", stderr);
    execl(ZOR_PLAYER_EXE, ZOR_PLAYER_EXE, project.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, and 127 cannot be mistaken for the expected code 1.
    _exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // With WNOHANG, waitpid answers 0 while the player still runs, so the loop polls every 20 ms
  // until it ends or the deadline passes.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // A blocking wait after the kill collects the child, which would otherwise remain as a
      // zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream in(errFile);
  err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ParticlePlayer, ATreeWithAnUnknownNameEndsThePlayerWithCode1) {
  if (!CanMakeGlDevice()) GTEST_SKIP() << "no OpenGL device can be made here";
  test::ByteFixture known, unknown;
  known.Wide(u"ZOR_PtclSysPhys_ConstPntGroup");
  unknown.Wide(u"ZOR_PtclSysPhys_ConstPntGrouq");
  const std::string bytes = Splice(TreeProject(), Bytes(known), Bytes(unknown));
  const fs::path file = fs::temp_directory_path() / ("ptree-unknown-" + std::to_string(getpid()) + ".prj");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // player opens it.
  std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  std::string err;
  EXPECT_EQ(RunPlayer(file.string(), err), 1);
  EXPECT_EQ(err, "Tolvessa: " + file.string() + ": unknown class name \"ZOR_PtclSysPhys_ConstPntGrouq\"\n" +
                     "Tolvessa: Cannot open file: Wrong file format.\n");
  fs::remove(file);
}

}  // namespace
}  // namespace zor
