#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/attached_voice.h"
#include "platform/audio/audio_output.h"

namespace zor {

// A filter graph as the music and the MP3 sound objects use one: a single
// source played on one voice of the mixer, run and stopped, seekable to its
// start, with a level and a balance in hundredths of a decibel and an event
// queue that receives kEventComplete at the end of each play.
class MediaGraph {
 public:
  static constexpr int kEventComplete = 1;
  // At most this many events wait unread; later ones are dropped.
  static constexpr int kMaxPendingEvents = 64;

  explicit MediaGraph(Mixer& mixer = AudioOutput::SharedMixer());
  MediaGraph(const MediaGraph&) = delete;
  MediaGraph& operator=(const MediaGraph&) = delete;

  // The source filter of a file (see OpenAudioFile); null when it cannot be played.
  static std::unique_ptr<AudioSource> AddSourceFilter(const std::string& path);
  // Stops, drops the current source, plays `source` from its start and runs.
  // False, with the graph unchanged, when `source` is null.
  bool RestartWithSource(std::unique_ptr<AudioSource> source);
  // Replaces the source with the file's; false, with the graph unchanged, when
  // the file cannot be played. The graph's run state is kept.
  bool RenderFile(const std::string& path);

  // Running a graph whose source has ended completes again at once.
  void Run();
  void Stop();
  bool IsRunning() const;
  void SeekToStart();

  // In 100-nanosecond units; the current position equals the stop position
  // once the source has played to its end.
  int64_t Duration() const;
  struct Positions {
    int64_t current = 0;
    int64_t stop = 0;
  };
  Positions GetPositions() const;

  void SetVolume(int32_t level);
  void SetBalance(int32_t balance);

  // With notification on, every completion also posts an SDL event of type
  // AudioOutput::EventType() (user.code = the event code, data1 = this graph).
  void SetNotify(bool notify);
  // Takes the oldest waiting event; false when none waits.
  bool GetEvent(int& code);

 private:
  void Completed();  // audio thread, under the mixer's lock

  AttachedVoice voice_;
  bool running_ = false;
  bool notify_ = false;
  int pending_events_ = 0;
};

}  // namespace zor
