/*
 * Drives one mixer voice as a graph that is run and stopped: control calls change the voice and
 * the graph's own fields inside voice_.With, and the end of a track comes back from the mix
 * through Completed. running_ records what the caller asked for, not whether sound is coming out.
 * It stays true after the source has ended, so a later seek or a new file plays at once.
 */
#include "platform/audio/media_graph.h"

#include <SDL.h>

#include "platform/audio/audio_file.h"

namespace zor {

MediaGraph::MediaGraph(Mixer& mixer) : voice_(mixer) {
  voice_.With([this](Voice& v) { v.OnEnd([this] { Completed(); }); });
}

std::unique_ptr<AudioSource> MediaGraph::AddSourceFilter(const std::string& path) {
  return OpenAudioFile(path);
}

bool MediaGraph::RestartWithSource(std::unique_ptr<AudioSource> source) {
  if (!source) return false;
  voice_.With([&](Voice& v) {
    // SetSource leaves the voice not playing, so Play has to come after it.
    v.SetSource(std::move(source));
    running_ = true;
    v.Play(false);
  });
  return true;
}

bool MediaGraph::RenderFile(const std::string& path) {
  // Opened before the voice is touched, so a failure leaves the old source playing.
  auto source = OpenAudioFile(path);
  if (!source) return false;
  voice_.With([&](Voice& v) {
    v.SetSource(std::move(source));
    if (running_) v.Play(false);
  });
  return true;
}

void MediaGraph::Run() {
  voice_.With([&](Voice& v) {
    running_ = true;
    v.Play(false);
  });
}

void MediaGraph::Stop() {
  voice_.With([&](Voice& v) {
    running_ = false;
    v.Stop();
  });
}

bool MediaGraph::IsRunning() const {
  return voice_.With([&](const Voice&) { return running_; });
}

void MediaGraph::SeekToStart() {
  voice_.With([&](Voice& v) {
    v.Rewind();
    if (running_) v.Play(false);
  });
}

int64_t MediaGraph::Duration() const {
  return voice_.With([](const Voice& v) { return v.Length100ns(); });
}

MediaGraph::Positions MediaGraph::GetPositions() const {
  return voice_.With([](const Voice& v) { return Positions{v.Position100ns(), v.Length100ns()}; });
}

void MediaGraph::SetVolume(int32_t level) {
  voice_.With([=](Voice& v) { v.SetLevel(level); });
}

void MediaGraph::SetBalance(int32_t balance) {
  voice_.With([=](Voice& v) { v.SetPan(balance); });
}

void MediaGraph::SetNotify(bool notify) {
  voice_.With([&](Voice&) { notify_ = notify; });
}

bool MediaGraph::GetEvent(int& code) {
  return voice_.With([&](Voice&) {
    // The events are all alike, so a count is enough to serve as the queue.
    if (pending_events_ == 0) return false;
    --pending_events_;
    code = kEventComplete;
    return true;
  });
}

// On the audio thread, under the mixer's lock.
void MediaGraph::Completed() {
  if (pending_events_ < kMaxPendingEvents) ++pending_events_;
  const uint32_t type = AudioOutput::EventType();
  // The event is already counted here, so GetEvent works without notification or SDL's event
  // system.
  if (!notify_ || type == 0 || SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event event{};
  event.type = type;
  event.user.code = kEventComplete;
  event.user.data1 = this;
  SDL_PushEvent(&event);
}

}  // namespace zor
