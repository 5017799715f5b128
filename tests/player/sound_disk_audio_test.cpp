// A WAV sound object on a slide of a playing show, heard through SDL's disk
// audio driver: its slide current, it is written out; on another slide, not.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/mixer.h"
#include "player/document/doc_res_manager.h"
#include "player/sound/wav_sound.h"
#include "tests/player/show_fakes.h"
#include "tests/support/disk_audio.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav_fixture.h"

namespace zor {
namespace {

TEST(SoundObjectAudio, AWavSoundIsHeardOnlyWhileItsSlideIsShown) {
  test::ScratchDir dir("sound_disk_audio_test");
  // The driver is set up once and reopened for each pass, so a peak is measured on that pass's
  // output alone.
  const test::DiskAudio disk(dir / "out.raw");
  const LinkKey key{u"chime.wav", 3};
  for (const size_t soundSlide : {0u, 1u}) {
    SCOPED_TRACE(testing::Message() << "sound on slide " << soundSlide);
    ASSERT_TRUE(disk.Open());
    {
      const auto lock = AudioOutput::SharedMixer().Lock();
      // The mixer is shared, so the test sets its own master level before anything plays. Level 0
      // is the top of the scale, so no attenuation lowers the measured peak.
      AudioOutput::SharedMixer().SetMasterLevel(0);
    }
    {
      TQ_SlideShow_Light show;
      auto document = std::make_unique<TQ_DocResManager>();
      EmbeddedFile record;
      record.path = key.path;
      record.bytes = test::SineWav(22050, 1, 16, 0.2, 660.0, 0.5);
      record.size = uint32_t(record.bytes.size());
      // The record goes in under the same key the sound's link gets below, and before
      // PrepareSlides, because the link is how the sound finds its bytes.
      AppendRecordCopy(document->GetLinkFiles(key), record);
      show.AdoptDocument(std::move(document));
      show.slides = {test::MakeSlide(0, 10, 0), test::MakeSlide(0, 10, 0)};
      auto sound = std::make_unique<TQ_WAV_Constructor>();
      sound->link.SetKey(key);
      show.slides[soundSlide]->firstObjects.push_back(std::move(sound));
      show.PrepareSlides();
      // Thirty frames with a 10 ms sleep give the driver at least 0.3 s of real time, longer than
      // the 0.2 s wave, while show time only reaches 0.29.
      for (int frame = 0; frame < 30; ++frame) {
        show.Update(0.01f * float(frame));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(show.CurrentSlide(), show.slides[0].Get());
    }
    size_t frames = 0;
    const float peak = disk.ClosePeak(frames);
    // Without this check the silent pass could succeed merely because nothing was written.
    EXPECT_GT(frames, 0u);
    if (soundSlide == 0) {
      EXPECT_GT(peak, 0.3f);
    } else {
      EXPECT_EQ(peak, 0.0f);
    }
  }
}

}  // namespace
}  // namespace zor
