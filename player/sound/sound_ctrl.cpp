/*
 * Holds what the sound families share: the stored levels, the measured length and the tie to the
 * timeline. CreateRenderObject clones the stored sound, prepares the clone and wraps it in a
 * TQ_Sound, which passes updates on to UpdatePlayback while active. AdjustTimeline relies on the
 * length, so the sound it is called on must have one by then.
 */
#include "player/sound/sound_ctrl.h"

#include <algorithm>

#include "core/io/archive.h"
#include "core/timing/random_timeline.h"
#include "player/document/file_link.h"

namespace zor {
namespace {

// Legacy timing kinds of versions 1 and 2.
constexpr int32_t kLegacyContinuous = 0;
constexpr int32_t kLegacyRandom = 1;

// Seconds as stored to hundredths, pinned at the largest value a range holds.
uint32_t SecondsToHundredths(uint32_t seconds) {
  // The product is formed in 64 bits: 42949673 seconds would give 4294967300, just past the 32-bit
  // limit, and is pinned instead of wrapping to 4.
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{seconds} * 100, UINT32_MAX));
}

}  // namespace

TQ_Sound_Ctrl::TQ_Sound_Ctrl(const TQ_Sound_Ctrl& source)
    : TQ_ABObj_Constructor(source),
      volume(source.volume),
      balance(source.balance),
      length(source.length),
      mixer(source.mixer) {}

void TQ_Sound_Ctrl::Load(TQ_IOF_Archive& archive, uint32_t version) {
  volume.LoadRaw(archive);
  balance.LoadRaw(archive);
  const bool legacy = version == 1 || version == 2;
  int32_t legacyKind = 0;
  uint32_t first = 0, second = 0;
  // These fields lie between the balance and the base level, so they must be read here although
  // they are used only after it.
  if (legacy) {
    archive.Read(legacyKind);
    archive.Read(first);
    archive.Read(second);
  }
  TQ_ABObj_Constructor::Load(archive, archive.ReadLevelHeader());
  if (!legacy) return;
  // The kind is kept as stored; a kind other than these two installs nothing
  // and leaves the timeline the base level made.
  timing.value = legacyKind;
  if (legacyKind == kLegacyContinuous) {
    timing.SetTimeline(std::make_unique<ZOR_ContinuesTimeLine>());
  } else if (legacyKind == kLegacyRandom) {
    auto random = std::make_unique<ZOR_RandomTimeLine>();
    // The two stored values bound the first range: 2 and 5 seconds become 200 to 500.
    random->params.first.min.SetValue(SecondsToHundredths(first));
    random->params.first.max.SetValue(SecondsToHundredths(second));
    timing.SetTimeline(std::move(random));
  }
}

bool TQ_Sound_Ctrl::Save(TQ_IOF_Archive& archive) const {
  archive.WriteLevelHeader(kStoredName, kVersion);
  volume.Save(archive);
  balance.Save(archive);
  return TQ_ABObj_Constructor::Save(archive);
}

bool TQ_Sound_Ctrl::AdjustTimeline(ZOR_Timing* timeline, int32_t) {
  auto* random = dynamic_cast<ZOR_RandomTimeLine*>(timeline);
  if (!random) return false;
  // A negative length counts as 0, since the cast would turn it into a huge duration.
  const uint32_t hundredths = static_cast<uint32_t>(std::max(length, 0));
  random->params.second.max.SetValue(hundredths);
  random->params.second.min.SetValue(hundredths);
  random->params.fadeOut.SetValue(0);
  random->params.fadeIn.SetValue(0);
  return true;
}

IconLink TQ_Sound_Ctrl::GetIconLink(int32_t) {
  static const std::unique_ptr<TQ_ImageFileLink> icon =
      TQ_ImageFileLink::ConstructModuleLink(kIconImage, u"common_res.dll");
  return IconLink{icon.get()};
}

std::unique_ptr<TQ_ABObj> TQ_Sound_Ctrl::CreateRenderObject() const {
  auto sound = std::make_unique<TQ_Sound>(Clone());
  // The result is not looked at: a sound that cannot be played still gets its render object.
  sound->Sound().Prepare();
  return sound;
}

int32_t TQ_Sound_Ctrl::TimelineState() const {
  const ZOR_Timing* timeline = Timeline();
  return timeline ? timeline->GetState() : kStateHidden;
}

void TQ_Sound_Ctrl::SetLength(int32_t hundredths) {
  length = hundredths;
  timing.fadeInDefault = 0.0f;
  timing.fadeOutDefault = 0.0f;
  timing.showDefault = static_cast<float>(hundredths) * 0.01f;
}

// The base owns the sound; sound_ only points at it with its own type, so it must be set after the
// base is built.
TQ_Sound::TQ_Sound(std::unique_ptr<TQ_Sound_Ctrl> sound)
    : TQ_ABObj(std::move(sound)), sound_(static_cast<TQ_Sound_Ctrl*>(&Constructor())) {}

// Activating starts nothing by itself; the next Update does, if the timeline is visible.
void TQ_Sound::SetActive(bool active) {
  if (!active) sound_->Stop();
  playing_ = active;
}

void TQ_Sound::Update(float localTime) {
  if (playing_) sound_->UpdatePlayback(localTime);
}

}  // namespace zor
