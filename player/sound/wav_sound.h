#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/sound_buffer.h"
#include "player/document/file_link.h"
#include "player/sound/sound_ctrl.h"

namespace zor {

// A sound whose WAVE bytes the project's document carries under the sound's
// link (or a resource module names), played from a sound buffer that its
// copies share. Continuous sounds loop while visible and stop when hidden;
// others play once each time and finish even after hiding.
class TQ_WAV_Constructor final : public TQ_Sound_Ctrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_WAV_Constructor";
  static constexpr uint32_t kVersion = 1;

  TQ_WAV_Constructor() = default;

  bool Save(TQ_IOF_Archive& archive) const override;
  // Marks the object (timing flag bit 0, editor tag 1), then the link and the
  // "TQ_Sound_Ctrl" level; the own version is not looked at.
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // Finds the bytes in the current document, measures the length and makes
  // the buffer. False, with no buffer and the sound silent, when there are
  // no bytes, they are no playable WAVE file or they claim no bytes per second.
  bool CreateBuffer();

  // The buffer (made when missing) at the object's level and pan.
  bool Prepare() override;
  void Stop() override;
  void UpdatePlayback(float t) override;
  std::unique_ptr<TQ_Sound_Ctrl> Clone() const override;
  // With `play`, also plays the sound once from its start.
  IconLink GetIconLink(int32_t play) override;

  SoundBuffer* Buffer() const { return buffer_.get(); }

  TQ_FileLink3 link;

 private:
  // Every field; the buffer is shared.
  TQ_WAV_Constructor(const TQ_WAV_Constructor& source);

  std::shared_ptr<SoundBuffer> buffer_;
};

}  // namespace zor
