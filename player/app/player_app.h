#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "core/chrono/chrono_clock.h"
#include "platform/audio/media_graph.h"
#include "platform/framework/framework.h"
#include "platform/window/window_event.h"
#include "player/audio/playlist_order.h"
#include "player/document/resource_cache.h"
#include "player/render/render_context.h"
#include "player/show/show_root.h"

namespace zor {

class Window;

// The resource id of the project built into the player.
inline constexpr int32_t kEmbeddedProjectId = 107;

// The caption of the player's message box, and the start of each line it
// writes to standard error.
inline constexpr char kPlayerCaption[] = "Tolvessa";
// One line on standard error, "Tolvessa: <text>": what a user, or a script,
// should know that the window does not tell. Line breaks in the text show as
// spaces, other control characters as '?'.
void TellUser(std::string_view text);

// The one application object: it makes the device on the player's window,
// loads the project (a file, or the embedded one), plays it frame by frame
// through the framework's callbacks and turns the window's events into
// closing, hovering and clicks.
class PlayerApp {
 public:
  // The framework makes an OpenGL device; tests hand in another factory.
  PlayerApp();
  explicit PlayerApp(Framework::DeviceFactory factory);
  ~PlayerApp();
  PlayerApp(const PlayerApp&) = delete;
  PlayerApp& operator=(const PlayerApp&) = delete;

  // Makes the device (full screen when `path` names an existing file), loads
  // the project, applies fit mode 1 and volume 100 and shows the window.
  // False when the device cannot be made; exceptions from loading pass through.
  // Between its steps it asks the load interruption: once that answers true
  // the start throws LoadInterrupted and the window stays hidden.
  bool Start(Window* window, const char* path);
  // Whether Start reads `path` (it names something that exists, a folder
  // included) rather than the embedded project.
  static bool PlaysFile(const char* path);
  // Asked all along every project load (LoadProjectFile): once it answers
  // true the load throws LoadInterrupted. The device asks it too from its
  // creation (gfx::Device::SetInterruption), so that the slides' preparation
  // gives up its draws, uploads and programs. Null (the default) asks nothing.
  void SetLoadInterruption(std::function<bool()> asked) { load_interruption_ = std::move(asked); }
  bool Init(Window* focus, Window* device_window, bool windowed);
  // Prepares every slide and starts the playlist. Once per run it says on
  // standard error what the show plays without: the resource module's pack,
  // the audio device, the music that could not be copied to be played.
  void StartScene();
  void OnFrameMove(double seconds);
  // After a device reset the embedded project is read again and restarts.
  bool OnResetDevice();
  // Reads the player's own "DDS" resource `id` into a new render context and
  // plays it. Throws kCannotOpenProject when it is missing or empty.
  void LoadFromResource(int32_t id);
  // Deletes the previous root and keeps `root`; a root without a context of its
  // own draws through the application's main context.
  void AdoptRoot(std::unique_ptr<ShowRoot> root);

  // The music: the graph is made once, with the audio device; without a
  // device the show plays silently. The playlist plays in order, wrapping,
  // and each end of a track (an event of the graph) starts the next one.
  void CreateMusicGraph();
  // Copies carried music to the run's temporary folder and starts the first
  // track, silent until SetVolume.
  void StartPlaylist();
  void OnGraphEvent(int code);
  // Volume 0..100 of the music and of the sound device's master level.
  void SetVolume(int32_t volume, bool muted);
  MediaGraph* MusicGraph() const { return music_.get(); }

  // Handles one window event; false once the window is to close: on quit, on
  // its close box and on any key but the system's own (Alt, its combinations,
  // F10). The pointer is offered to the show's objects, the last drawn first.
  bool HandleEvent(const WindowEvent& event);
  // Whether the event closes the window (HandleEvent answers false for it).
  static bool EndsTheShow(const WindowEvent& event);

  Framework& GetFramework() { return framework_; }
  ShowRoot* Root() const { return root_.get(); }
  int32_t FitMode() const { return fit_mode_; }
  int32_t ResourceId() const { return resource_id_; }
  bool Muted() const { return muted_; }
  int32_t Volume() const { return volume_; }
  float TrackVolume() const { return track_volume_; }

 private:
  void RegisterCallbacks();
  // Throws LoadInterrupted once the load interruption answers true.
  void ThrowIfInterrupted() const;
  // Offers the pointer at (x, y) to the show's objects, the last drawn first.
  void OfferPointer(bool click, int32_t x, int32_t y);
  void PlayNextTrack(size_t index);
  void ApplyMusicLevel();
  // The lines StartScene writes, each at most once per run.
  void TellWhatTheShowLacks();
  void TellIfMusicLost();
  // A path that names no file is no error, but a mistyped name should be seen.
  static void TellNoFileAt(const char* path);

  Framework framework_;
  // The main context, through which file projects draw, and the clock the
  // slides step; both outlive the show.
  RenderContext context_;
  ChronoClock clock_;
  // Pictures, effects and meshes asked for while no document's cache is current.
  ResourceCache cache_;
  std::unique_ptr<ShowRoot> root_;
  int32_t fit_mode_ = 1;
  int32_t resource_id_ = 0;
  bool muted_ = true;
  int32_t volume_ = 0;
  float track_volume_ = 1.0f;
  Window* window_ = nullptr;
  std::unique_ptr<MediaGraph> music_;
  PlaylistOrder playlist_order_;
  // Until Init completes the callbacks only record the device.
  bool registered_ = false;
  bool audio_missing_ = false;
  bool told_lacks_ = false;
  bool told_music_lost_ = false;
  std::function<bool()> load_interruption_;
};

}  // namespace zor
