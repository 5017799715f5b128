#pragma once
#include <cstdint>
#include <string_view>
#include <memory>

#include "core/params/undo_ctrl.h"
#include "platform/audio/audio_output.h"
#include "player/show/render_object.h"
#include "player/show/scene_object.h"

namespace zor {

class Mixer;

// A sound placed on a slide: it plays while its timeline is visible. The
// families (MP3 and WAV) say how the sound is found, started and stopped.
class TQ_Sound_Ctrl : public TQ_ABObj_Constructor {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_Sound_Ctrl";
  static constexpr uint32_t kVersion = 3;
  // Image of the resource module shown for sounds in the editor.
  static constexpr int32_t kIconImage = 2016;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The "TQ_Sound_Ctrl" level. Versions 1 and 2 carry a legacy timing kind
  // with two values in seconds, turned into a timeline after the base level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Fits a random timeline to the sound: visible for exactly its length,
  // without fades. False for any other timeline.
  bool AdjustTimeline(ZOR_Timing* timeline, int32_t) override;
  IconLink GetIconLink(int32_t play) override;
  // A render object around a prepared copy of this sound.
  std::unique_ptr<TQ_ABObj> CreateRenderObject() const override;

  // Makes the sound ready to play and measures its length; it stays stopped.
  virtual bool Prepare() = 0;
  virtual void Stop() = 0;
  // The per-frame step: starts, repeats or stops the sound by its timeline.
  virtual void UpdatePlayback(float t) = 0;
  // A copy of the stored sound, not prepared.
  virtual std::unique_ptr<TQ_Sound_Ctrl> Clone() const = 0;

  // Percent.
  MediaParamT<uint32_t> volume{100};
  // 0 full left, 50 centre, 100 full right.
  MediaParamT<uint32_t> balance{50};
  // Hundredths of a second, known after Prepare.
  int32_t length = 0;
  // The mixer the sound plays on: the audio device's unless a test gives another.
  Mixer* mixer = &AudioOutput::SharedMixer();

 protected:
  TQ_Sound_Ctrl() = default;
  TQ_Sound_Ctrl(const TQ_Sound_Ctrl& source);

  // The state of the current timeline; hidden when there is none.
  int32_t TimelineState() const;
  // Takes the measured length and makes the timing's default durations fit
  // it: no fades, shown for the length.
  void SetLength(int32_t hundredths);
};

// The render object of a sound: draws nothing; every update lets the sound
// start, repeat or stop by its timeline, and deactivating it stops the sound.
class TQ_Sound final : public TQ_ABObj {
 public:
  static constexpr int32_t kKind = 1;

  explicit TQ_Sound(std::unique_ptr<TQ_Sound_Ctrl> sound);

  int32_t GetKind() const override { return kKind; }
  // Keeps the base flag set: only the sound's own flag follows.
  void SetActive(bool active) override;
  void Update(float localTime) override;

  TQ_Sound_Ctrl& Sound() const { return *sound_; }

 private:
  TQ_Sound_Ctrl* sound_;
  bool playing_ = true;
};

}  // namespace zor
