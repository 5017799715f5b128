#include "platform/audio/media_graph.h"

#include <SDL.h>

#include "platform/audio/audio_file.h"

namespace zor {

MediaGraph::MediaGraph(Mixer& mixer) : mixer_(mixer), voice_(Mixer::kRate) {
  voice_.OnEnd([this] { Completed(); });
  const auto lock = mixer_.Lock();
  mixer_.Attach(&voice_);
}

MediaGraph::~MediaGraph() {
  const auto lock = mixer_.Lock();
  mixer_.Detach(&voice_);
}

std::unique_ptr<AudioSource> MediaGraph::AddSourceFilter(const std::string& path) {
  return OpenAudioFile(path);
}

bool MediaGraph::RestartWithSource(std::unique_ptr<AudioSource> source) {
  if (!source) return false;
  const auto lock = mixer_.Lock();
  voice_.SetSource(std::move(source));
  running_ = true;
  voice_.Play(false);
  return true;
}

bool MediaGraph::RenderFile(const std::string& path) {
  auto source = OpenAudioFile(path);
  if (!source) return false;
  const auto lock = mixer_.Lock();
  voice_.SetSource(std::move(source));
  if (running_) voice_.Play(false);
  return true;
}

void MediaGraph::Run() {
  const auto lock = mixer_.Lock();
  running_ = true;
  voice_.Play(false);
}

void MediaGraph::Stop() {
  const auto lock = mixer_.Lock();
  running_ = false;
  voice_.Stop();
}

bool MediaGraph::IsRunning() const {
  const auto lock = mixer_.Lock();
  return running_;
}

void MediaGraph::SeekToStart() {
  const auto lock = mixer_.Lock();
  voice_.Rewind();
  if (running_) voice_.Play(false);
}

int64_t MediaGraph::Duration() const {
  const auto lock = mixer_.Lock();
  return voice_.Length100ns();
}

MediaGraph::Positions MediaGraph::GetPositions() const {
  const auto lock = mixer_.Lock();
  return {voice_.Position100ns(), voice_.Length100ns()};
}

void MediaGraph::SetVolume(int32_t level) {
  const auto lock = mixer_.Lock();
  voice_.SetLevel(level);
}

void MediaGraph::SetBalance(int32_t balance) {
  const auto lock = mixer_.Lock();
  voice_.SetPan(balance);
}

void MediaGraph::SetNotify(bool notify) {
  const auto lock = mixer_.Lock();
  notify_ = notify;
}

bool MediaGraph::GetEvent(int& code) {
  const auto lock = mixer_.Lock();
  if (pending_events_ == 0) return false;
  --pending_events_;
  code = kEventComplete;
  return true;
}

void MediaGraph::Completed() {
  if (pending_events_ < kMaxPendingEvents) ++pending_events_;
  const uint32_t type = AudioOutput::EventType();
  if (!notify_ || type == 0 || SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event event{};
  event.type = type;
  event.user.code = kEventComplete;
  event.user.data1 = this;
  SDL_PushEvent(&event);
}

}  // namespace zor
