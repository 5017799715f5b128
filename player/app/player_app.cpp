#include "player/app/player_app.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/io/stream_error.h"
#include "platform/device/device.h"
#include "platform/resources/resource_pack.h"
#include "platform/window/window.h"
#include "player/app/project_loader.h"
#include "player/app/refusal_reason.h"
#include "player/device/device_record.h"

namespace zor {
namespace {

bool IsDeviceAcceptable(const gfx::D3DCAPS9& caps, const gfx::Device& device) {
  return (caps.TextureOpCaps & gfx::D3DTEXOPCAPS_BUMPENVMAP) != 0 &&
         device.CheckDeviceFormat(gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8) &&
         device.CheckDeviceFormat(0, gfx::D3DFMT_V8U8);
}

void RecordDevice(gfx::Device& device) { CurrentDeviceRecord().device = &device; }

}  // namespace

void TellUser(std::string_view text) {
  const std::string line = Printable(std::string(text));
  std::fprintf(stderr, "%s: %.*s\n", kPlayerCaption, static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

PlayerApp::PlayerApp() { RegisterCallbacks(); }

PlayerApp::PlayerApp(Framework::DeviceFactory factory) : framework_(std::move(factory)) {
  RegisterCallbacks();
}

PlayerApp::~PlayerApp() {
  // The root's device objects go before the device itself.
  root_.reset();
  music_.reset();
  if (CurrentDeviceRecord().device == framework_.GetDevice()) CurrentDeviceRecord() = {};
  if (CurrentChronoClock() == &clock_) SetCurrentChronoClock(nullptr);
  SetApplicationResourceCache(nullptr);
}

void PlayerApp::RegisterCallbacks() {
  FrameworkCallbacks cb;
  cb.frame_move = [this](double time, float) {
    if (registered_) OnFrameMove(time);
  };
  cb.device_created = [](gfx::Device& device) {
    RecordDevice(device);
    return true;
  };
  cb.frame_render = [this](gfx::Device& device, double, float) {
    if (!registered_ || !root_ || !device.BeginScene()) return;
    device.Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    root_->Render();
    device.EndScene();
  };
  cb.device_changing = [](DeviceSettings& settings) {
    settings.multithreaded = true;
    settings.discard_swap = true;
    settings.wait_for_retrace = true;
    return true;
  };
  cb.device_reset = [this](gfx::Device& device) {
    RecordDevice(device);
    DeviceRecord& record = CurrentDeviceRecord();
    record.backBufferWidth = static_cast<uint32_t>(device.BackBufferWidth());
    record.backBufferHeight = static_cast<uint32_t>(device.BackBufferHeight());
    record.targetMultiple = 3;
    // A reset returns the render states to their defaults.
    device.SetRenderState(gfx::D3DRS_COLORWRITEENABLE, record.backBufferWrites);
    return !registered_ || OnResetDevice();
  };
  cb.device_lost = [this] {
    if (registered_ && root_) root_->OnLostDevice();
  };
  cb.device_acceptable = [](const gfx::D3DCAPS9& caps, const gfx::Device& device, bool) {
    return IsDeviceAcceptable(caps, device);
  };
  framework_.SetCallbacks(std::move(cb));
}

bool PlayerApp::PlaysFile(const char* path) {
  struct stat st {};
  return path && stat(path, &st) == 0;
}

bool PlayerApp::Start(Window* window, const char* path) {
  const bool from_file = PlaysFile(path);
  if (path && !from_file) TellNoFileAt(path);
  if (!Init(window, window, !from_file)) return false;
  ThrowIfInterrupted();
  if (from_file) {
    AdoptRoot(LoadProjectFile(path, load_interruption_));
    // It plays as it stands, black: say so, or the user is left guessing.
    if (!root_->CanShowAnything()) TellUser("the project holds no slide that shows anything: the screen stays black");
    StartScene();
  } else {
    LoadFromResource(kEmbeddedProjectId);
  }
  fit_mode_ = 1;
  if (root_) root_->SetFitMode(fit_mode_);
  SetVolume(100, false);
  ThrowIfInterrupted();  // a window shown only to close at once would flash up
  window->Show();
  return true;
}

bool PlayerApp::Init(Window* focus, Window* device_window, bool windowed) {
  window_ = focus;
  context_.MakeCurrent();
  SetCurrentChronoClock(&clock_);
  SetApplicationResourceCache(&cache_);
  if (!framework_.Init()) return false;
  framework_.SetCursorSettings(true, true);
  if (!framework_.SetWindow(device_window)) return false;
  if (!framework_.CreateDevice(windowed) || !CurrentDeviceRecord().device) return false;
  // Alpha is never written to the back buffer. The device's state would also
  // reach every off-screen target until the next reset (which only a change
  // of size brings, so full screen and windowed would differ): the targets'
  // switches put it back whenever the back buffer is the target again.
  DeviceRecord& record = CurrentDeviceRecord();
  record.backBufferWrites =
      gfx::D3DCOLORWRITEENABLE_RED | gfx::D3DCOLORWRITEENABLE_GREEN | gfx::D3DCOLORWRITEENABLE_BLUE;
  record.device->SetRenderState(gfx::D3DRS_COLORWRITEENABLE, record.backBufferWrites);
  record.device->SetInterruption([this] { return load_interruption_ && load_interruption_(); });
  CreateMusicGraph();
  // Last: until here the callbacks only record the device.
  registered_ = true;
  return true;
}

void PlayerApp::StartScene() {
  TellWhatTheShowLacks();
  if (root_) root_->PrepareSlides();
  ThrowIfInterrupted();
  StartPlaylist();
  TellIfMusicLost();
}

void PlayerApp::ThrowIfInterrupted() const {
  if (load_interruption_ && load_interruption_()) throw LoadInterrupted();
}

void PlayerApp::OnFrameMove(double seconds) {
  if (root_) root_->Update(static_cast<float>(seconds));
}

bool PlayerApp::OnResetDevice() {
  if (!root_) return true;
  if (resource_id_ != 0) {
    LoadFromResource(resource_id_);
    SetVolume(volume_, muted_);  // the restarted playlist is heard at once
  } else {
    root_->OnResetDevice();  // a file is not read again; its slide comes back at once
  }
  return true;
}

void PlayerApp::LoadFromResource(int32_t id) {
  resource_id_ = id;
  root_.reset();  // its render context and its document go with it
  // Each embedded load draws through a context of its own, so a reload after a
  // reset starts from a fresh one. It is current while the project is read and
  // prepared (the slides make their border bars in it); the root keeps it.
  auto context = std::make_unique<RenderContext>();
  context->MakeCurrent();
  const ResourcePack* own = OwnResources();
  const auto bytes = own ? own->Find("DDS", static_cast<uint32_t>(id)) : std::nullopt;
  if (!bytes || bytes->empty()) throw kCannotOpenProject;
  AdoptRoot(LoadProjectBytes(*bytes, load_interruption_));
  root_->AttachRenderContext(std::move(context));
  StartScene();
}

void PlayerApp::AdoptRoot(std::unique_ptr<ShowRoot> root) {
  root_ = std::move(root);
  // A project that brought no context draws through the application's.
  if (!CurrentRenderContext()) context_.MakeCurrent();
}

}  // namespace zor
