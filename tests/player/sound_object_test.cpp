// Sound scene objects: their stored forms, their lengths, the per-frame
// playing rules and their private temporary copies. Sounds play on a mixer
// of the test's own, pulled by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/timing/random_timeline.h"
#include "platform/audio/mixer.h"
#include "platform/audio/temp_folder.h"
#include "player/document/doc_res_manager.h"
#include "player/show/slide_show.h"
#include "player/sound/mp3_sound.h"
#include "player/sound/wav_sound.h"
#include "tests/support/byte_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wav_fixture.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

const Guid kGuid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};

// The levels every scene object ends with, on a continuous timeline.
test::ByteFixture& Tail(test::ByteFixture& f, std::u16string_view name, uint32_t depth, uint32_t flags = 0) {
  // Levels are written from the derived class towards its bases, so a test writes its own class
  // and TQ_Sound_Ctrl first and then calls this. The order must match what loading expects, since
  // the fields are read in sequence.
  f.Level(u"TQ_ABObj_Constructor", 4).Wide(name).U32(depth);
  f.Level(u"ZOR_RenderObjData", 2).Wide(GuidToText(kGuid));
  f.Level(u"ZOR_SmartTiming", 1).I32(0).I32(0).U32(flags);
  f.Level(u"ZOR_ContinuesTimeLine", 1).Level(u"ZOR_Timing", 1);
  return f.I32(1);
}

template <class T>
std::unique_ptr<T> Read(const test::ByteFixture& f) {
  // Loading goes through the base type, so the stored class name decides which object is made. A
  // different type gives null after a recorded failure, which is why callers assert the pointer
  // before using it.
  auto object = test::LoadWhole<TQ_ABObj_Constructor>(f.Str());
  EXPECT_TRUE(dynamic_cast<T*>(object.get()));
  return std::unique_ptr<T>(dynamic_cast<T*>(object.release()));
}

// Lets `seconds` of sound play on `mixer`.
void Pull(Mixer& mixer, double seconds) {
  // One block is 480 stereo frames and counts as 10 ms, which is a 48 kHz mix; 0.4 s is therefore
  // 40 blocks. Mixer time moves only through these calls and is independent of the times passed to
  // Update.
  std::vector<float> out(2 * 480);
  for (int block = 0; block < int(seconds * 100); ++block) mixer.Mix(out.data(), 480);
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(SoundStoredForm, Mp3VersionThreeFieldByFieldAndBack) {
  test::ByteFixture f;
  f.Level(u"TQ_MP3_Constructor", 1).NamedData("ID3-bytes", u"C:\\music\\song.mp3");
  f.Level(u"TQ_Sound_Ctrl", 3).U32(80).U32(30);
  Tail(f, u"bells", 90);
  const auto object = Read<TQ_MP3_Constructor>(f);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->file.path, u"C:\\music\\song.mp3");
  EXPECT_EQ(Text(object->file.bytes), "ID3-bytes");
  EXPECT_EQ(object->volume.value, 80u);
  EXPECT_EQ(object->balance.value, 30u);
  EXPECT_EQ(object->name, u"bells");
  EXPECT_EQ(object->depth.value, 90u);
  EXPECT_EQ(object->guid, kGuid);
  // The field checks above show that values land in the right members; comparing the saved bytes
  // also proves their order and the level versions.
  EXPECT_EQ(test::Saved(*object), f.Str());
}

TEST(SoundStoredForm, WavVersionThreeMarksTheObjectAndReadsItsLink) {
  test::ByteFixture f;
  f.Level(u"TQ_WAV_Constructor", 7).Wide(u"beep.wav").U32(0x89ABCDEF).U32(0x01234567);  // own version ignored
  f.Level(u"TQ_Sound_Ctrl", 3).U32(100).U32(0);
  Tail(f, u"beep", 100, 0x40);
  const auto object = Read<TQ_WAV_Constructor>(f);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->link.path, u"beep.wav");
  // The 64-bit id is stored as two halves, low half first: 0x89ABCDEF and then 0x01234567.
  EXPECT_EQ(object->link.id, 0x0123456789ABCDEF);
  EXPECT_EQ(object->balance.value, 0u);
  EXPECT_EQ(object->editorTag, 1);
  EXPECT_EQ(object->timing.flags, 0x40u);  // the stored flags replace the mark made before reading
  test::ByteFixture written;
  // Saving writes the class's own version, 1, even though 7 was read, so the expected bytes differ
  // from the input in that one number.
  written.Level(u"TQ_WAV_Constructor", 1).Wide(u"beep.wav").U32(0x89ABCDEF).U32(0x01234567);
  written.Level(u"TQ_Sound_Ctrl", 3).U32(100).U32(0);
  Tail(written, u"beep", 100, 0x40);
  EXPECT_EQ(test::Saved(*object), written.Str());
}

// Versions 1 and 2 carry a legacy timing kind and two values in seconds,
// which become the timeline once the base level is read. The kind is kept as
// stored; only kinds 0 and 1 install a timeline.
TEST(SoundStoredForm, LegacyKindsBecomeTimelines) {
  const struct {
    uint32_t version;
    int32_t kind;
    int32_t expectedKind;
    const char* timeline;  // "continuous", "random" or "kept"
  } cases[] = {
      {1, 0, 0, "continuous"}, {2, 0, 0, "continuous"}, {1, 1, 1, "random"},
      {2, 1, 1, "random"},     {2, 2, 2, "kept"},       {2, 3, 3, "kept"},
      {1, 7, 7, "kept"},       {2, -1, -1, "kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " kind " << c.kind);
    test::ByteFixture f;
    f.Level(u"TQ_WAV_Constructor", 1).Wide(u"a.wav").U32(0).U32(0);
    // After volume and balance come the legacy kind and the two values in seconds, 3 and 7.
    f.Level(u"TQ_Sound_Ctrl", c.version).U32(60).U32(40).I32(c.kind).U32(3).U32(7);
    Tail(f, u"legacy", 100);
    const auto object = Read<TQ_WAV_Constructor>(f);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->volume.value, 60u);
    EXPECT_EQ(object->balance.value, 40u);
    EXPECT_EQ(object->timing.value, c.expectedKind);
    ZOR_Timing* timeline = object->Timeline();
    ASSERT_NE(timeline, nullptr);
    const auto* random = dynamic_cast<const ZOR_RandomTimeLine*>(timeline);
    if (std::string(c.timeline) == "random") {
      ASSERT_NE(random, nullptr);
      // Seconds become hundredths: 3 and 7 turn into the 300 to 700 range of the first phase.
      EXPECT_EQ(random->params.first.min.value, 300u);
      EXPECT_EQ(random->params.first.max.value, 700u);
    } else {
      // Tail already stores a continuous timeline, so the "kept" rows end up with the same
      // visible, full-value timeline as the "continuous" ones. The kind checked above is what
      // tells them apart.
      EXPECT_EQ(random, nullptr);
      EXPECT_EQ(timeline->GetState(), kStateVisible);
      EXPECT_EQ(timeline->GetValue(), 1.0f);
    }
    // Saving writes version 3, without the legacy fields.
    const std::string saved = test::Saved(*object);
    test::ByteFixture v3;
    v3.Level(u"TQ_WAV_Constructor", 1).Wide(u"a.wav").U32(0).U32(0).Level(u"TQ_Sound_Ctrl", 3).U32(60).U32(40);
    // Only the class and sound levels are compared, because the bytes after them depend on which
    // timeline was installed.
    EXPECT_EQ(saved.substr(0, v3.Size()), v3.Str());
  }
}

// The second phase gets the sound's length as both minimum and maximum, so the random timeline
// shows the object for exactly 2.5 s here, and the fades become 0. A continuous timeline has no
// such phase to fit, and the call returns false.
TEST(SoundStoredForm, AdjustTimelineFitsARandomTimelineToTheLength) {
  TQ_WAV_Constructor sound;
  sound.length = 250;
  ZOR_RandomTimeLine random;
  ASSERT_TRUE(sound.AdjustTimeline(&random, 0));
  EXPECT_EQ(random.params.second.min.value, 250u);
  EXPECT_EQ(random.params.second.max.value, 250u);
  EXPECT_EQ(random.params.fadeIn.value, 0u);
  EXPECT_EQ(random.params.fadeOut.value, 0u);
  ZOR_ContinuesTimeLine continuous;
  EXPECT_FALSE(sound.AdjustTimeline(&continuous, 0));
  const IconLink icon = sound.GetIconLink(0);
  ASSERT_NE(icon.image, nullptr);
  EXPECT_EQ(icon.image->path, u"common_res.dll");
  EXPECT_EQ(icon.image->id, 2016);
}

// A document holding the WAVE bytes of the sounds under their links.
class WavSounds : public ::testing::Test {
 protected:
  // Sounds look their bytes up through the current document, so it has to be set before a test
  // prepares one.
  void SetUp() override { document.MakeCurrent(); }

  // Builds an unprepared sound and files its bytes in the document. Each call uses a new link
  // (sounda with id 1, then soundb with id 2), because records are appended and a reused link
  // would collect several. The caller may call Prepare on it directly or let CreateRenderObject
  // make a prepared copy.
  std::unique_ptr<TQ_WAV_Constructor> Stored(const std::vector<uint8_t>& bytes, int32_t kind = 0) {
    auto sound = std::make_unique<TQ_WAV_Constructor>();
    sound->link.SetKey({u"sound" + std::u16string(1, char16_t(u'a' + next_)), next_});
    ++next_;
    EmbeddedFile record;
    record.path = sound->link.path;
    record.bytes = bytes;
    record.size = uint32_t(bytes.size());
    AppendRecordCopy(document.GetLinkFiles(sound->link.Key()), record);
    // Playing on the fixture's mixer keeps the sound under the control of Pull.
    sound->mixer = &mixer;
    sound->timing.SetValue(kind);
    return sound;
  }

  TQ_DocResManager document;
  Mixer mixer;
  int64_t next_ = 1;
};

// Makes a mono PCM file of zero bytes; the length tests depend only on the sizes and the format
// fields, so the samples don't matter.
std::vector<uint8_t> PcmFile(uint32_t rate, uint16_t bits, size_t dataBytes) {
  return test::RiffFile({{"fmt ", test::FormatChunk(1, 1, rate, bits), {}}, {"data", std::vector<uint8_t>(dataBytes), {}}});
}

TEST_F(WavSounds, LengthInHundredthsFromTheBytesPresent) {
  auto noRate = PcmFile(22050, 16, 4410);
  // The field starts at byte 28: 12 bytes of RIFF header, 8 of chunk header, then 8 for the format
  // tag, channel count and sample rate.
  for (int i = 0; i < 4; ++i) noRate[28 + i] = 0;  // average bytes per second
  // The header claims 882,000 data bytes but 44,100 follow. At 44,100 bytes per second that is 1
  // s, hence the expected 100.
  auto cutShort = test::RiffFile({{"fmt ", test::FormatChunk(1, 1, 22050, 16), {}},
                                  {"data", std::vector<uint8_t>(44100), 88200 * 10}});
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t length;
    bool buffer;
  } cases[] = {
      {"88 200 bytes at 44 100 per second", PcmFile(22050, 16, 88200), 200, true},
      {"1.0022 hundredths round down", PcmFile(22050, 16, 442), 1, true},
      {"0.4989 hundredths round to 0", PcmFile(22050, 16, 220), 0, true},
      {"0.5034 hundredths round up", PcmFile(22050, 16, 222), 1, true},
      {"8-bit 44.1 kHz, 1.5 s", PcmFile(44100, 8, 66150), 150, true},
      {"no bytes per second: silent", noRate, 0, false},
      {"a data size beyond the file counts what is there", cutShort, 100, true},
      {"not a WAVE file", {'j', 'u', 'n', 'k'}, 0, false},
      {"no bytes at all", {}, 0, false},
  };
  for (const auto& c : cases) {
    auto sound = Stored(c.bytes);
    // Having a buffer and having a length are separate: 220 bytes make a playable buffer although
    // the length rounds to 0. Only unusable data leaves the sound without a buffer.
    EXPECT_EQ(sound->Prepare(), c.buffer) << c.what;
    EXPECT_EQ(sound->Buffer() != nullptr, c.buffer) << c.what;
    EXPECT_EQ(sound->length, c.length) << c.what;
    // These three flag bits must be set even when preparing fails.
    EXPECT_EQ(sound->timing.flags & 0xE, 0xEu) << c.what;
    if (c.buffer) {
      // The timing default is in seconds while length is in hundredths, so 200 becomes 2.0.
      EXPECT_FLOAT_EQ(sound->timing.showDefault, float(c.length) * 0.01f) << c.what;
      EXPECT_EQ(sound->timing.fadeInDefault, 0.0f) << c.what;
      EXPECT_EQ(sound->timing.fadeOutDefault, 0.0f) << c.what;
    }
  }
}

// Without bytes (no entry, a module that is not there, no document) a sound
// is silent, and every operation on it is harmless.
TEST_F(WavSounds, WithoutBytesTheSoundIsSilentAndHarmless) {
  TQ_WAV_Constructor missing;
  missing.link.SetKey({u"nowhere.wav", 5});
  TQ_WAV_Constructor module;
  module.link.SetKey({u"C:\\x\\no_such_module.DLL", 77});
  for (TQ_WAV_Constructor* stored : {&missing, &module}) {
    // CreateRenderObject must return an object even when nothing can be loaded, since the rest of
    // the scene code works on the result without a special case for silent sounds.
    std::unique_ptr<TQ_ABObj> made = stored->CreateRenderObject();
    auto& sound = static_cast<TQ_Sound&>(*made);
    auto& copy = static_cast<TQ_WAV_Constructor&>(sound.Sound());
    EXPECT_EQ(copy.Buffer(), nullptr);
    EXPECT_EQ(copy.length, 0);
    EXPECT_EQ(sound.GetKind(), TQ_Sound::kKind);
    // Update, icon lookup, leaving and re-entering are run in turn, because each may reach for the
    // buffer that is null here.
    sound.Update(1.0f);
    copy.GetIconLink(1);
    sound.SetActive(false);
    sound.SetActive(true);
    sound.Update(2.0f);
    EXPECT_EQ(copy.Buffer(), nullptr);
  }
  // A module link asks the module once and files what it got under the link.
  EXPECT_EQ(document.GetLinkFiles(module.link.Key()).size(), 1u);
  // With no current document there is nowhere to look the link up, and Prepare reports false
  // instead of failing harder.
  SetCurrentDocument(nullptr);
  TQ_WAV_Constructor noDocument;
  EXPECT_FALSE(noDocument.Prepare());
}

TEST_F(WavSounds, ContinuousSoundsLoopWhileVisibleAndStopWhenHidden) {
  auto stored = Stored(test::SineWav(22050, 1, 16, 0.1));
  std::unique_ptr<TQ_ABObj> made = stored->CreateRenderObject();
  auto& sound = static_cast<TQ_Sound&>(*made);
  auto& copy = static_cast<TQ_WAV_Constructor&>(sound.Sound());
  ASSERT_NE(copy.Buffer(), nullptr);
  EXPECT_EQ(stored->Buffer(), nullptr);  // only the prepared copy has one, which its copies share
  EXPECT_EQ(static_cast<TQ_WAV_Constructor&>(*copy.Clone()).Buffer(), copy.Buffer());
  EXPECT_FALSE(copy.Buffer()->GetStatus().playing);
  // The test sets the state on the copy's own timeline, as that is the one Update consults;
  // changing the stored sound's timeline would have no effect on what plays.
  ZOR_Timing& timeline = *copy.Timeline();

  sound.Update(0.0f);
  EXPECT_TRUE(copy.Buffer()->GetStatus().looping);
  // Three times the 0.1 s length is pulled, so a sound that played once would have stopped by now.
  Pull(mixer, 0.3);
  EXPECT_TRUE(copy.Buffer()->GetStatus().playing);  // past its end: looping
  timeline.state = kStateHidden;
  sound.Update(0.4f);
  EXPECT_FALSE(copy.Buffer()->GetStatus().playing);
  timeline.state = kStateVisible;
  sound.Update(0.5f);
  EXPECT_TRUE(copy.Buffer()->GetStatus().playing);
  sound.SetActive(false);  // the slide is left
  EXPECT_FALSE(copy.Buffer()->GetStatus().playing);
  // The timeline is still visible, so this shows that leaving the slide also blocks a restart by a
  // later Update, not just the current playback.
  sound.Update(0.6f);
  EXPECT_FALSE(copy.Buffer()->GetStatus().playing);
  EXPECT_TRUE(sound.IsActive());  // the base flag stays set
}

TEST_F(WavSounds, OtherKindsPlayOnceAndFinishAfterHiding) {
  // Any kind other than continuous is played once per appearance; kRandom stands for them here.
  auto stored = Stored(test::SineWav(22050, 1, 16, 0.1), ZOR_SmartTiming::kRandom);
  std::unique_ptr<TQ_ABObj> made = stored->CreateRenderObject();
  auto& sound = static_cast<TQ_Sound&>(*made);
  auto& copy = static_cast<TQ_WAV_Constructor&>(sound.Sound());
  ASSERT_NE(copy.Buffer(), nullptr);
  ZOR_Timing& timeline = *copy.Timeline();

  // Starting hidden makes the later change to visible the event that starts playback.
  timeline.state = kStateHidden;
  sound.Update(0.0f);
  EXPECT_FALSE(copy.Buffer()->GetStatus().playing);
  timeline.state = kStateVisible;
  sound.Update(0.1f);
  const SoundBuffer::Status started = copy.Buffer()->GetStatus();
  EXPECT_TRUE(started.playing);
  EXPECT_FALSE(started.looping);
  timeline.state = kStateHidden;
  sound.Update(0.2f);
  EXPECT_TRUE(copy.Buffer()->GetStatus().playing);  // plays on to its end
  // Pulling 0.2 s takes the 0.1 s sound past its end. The following Update must not start it again
  // while the timeline is hidden.
  Pull(mixer, 0.2);
  sound.Update(0.3f);
  EXPECT_FALSE(copy.Buffer()->GetStatus().playing);
  // The appearing state is not enough to start the sound; it waits until the object is fully
  // visible.
  timeline.state = kStateAppearing;
  sound.Update(0.4f);
  EXPECT_FALSE(copy.Buffer()->GetStatus().playing);
  timeline.state = kStateVisible;
  sound.Update(0.5f);
  EXPECT_TRUE(copy.Buffer()->GetStatus().playing);
}

// MP3 sounds: each copy is made in the run's temporary folder.
class Mp3Sounds : public ::testing::Test {
 protected:
  // Unlike a WAV sound, an MP3 sound carries its bytes in its own file record, so no document is
  // needed. The path is taken as given, including unsafe or empty ones.
  std::unique_ptr<TQ_MP3_Constructor> Stored(std::u16string path, const std::vector<uint8_t>& bytes) {
    auto sound = std::make_unique<TQ_MP3_Constructor>();
    sound->file.path = std::move(path);
    sound->file.bytes = bytes;
    sound->file.size = uint32_t(bytes.size());
    sound->mixer = &mixer;
    return sound;
  }
  // Returns the prepared sound inside the render object. The reference is valid only as long as
  // that object lives.
  static TQ_MP3_Constructor& Copy(const std::unique_ptr<TQ_ABObj>& made) {
    return static_cast<TQ_MP3_Constructor&>(static_cast<TQ_Sound&>(*made).Sound());
  }

  Mixer mixer;
};

TEST_F(Mp3Sounds, LengthInWholeSeconds) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t length;
  } cases[] = {
      {"150 frames, 3.92 s", test::SilentMp3(150), 300},
      {"30 frames, 0.78 s", test::SilentMp3(30), 0},
      {"not MPEG audio", {'n', 'o', 'p', 'e'}, 0},
  };
  // Lengths are cut to whole seconds, not rounded: 3.92 s gives 300 and 0.78 s gives 0.
  for (const auto& c : cases) {
    auto made = Stored(u"C:\\m\\len.mp3", c.bytes)->CreateRenderObject();
    TQ_MP3_Constructor& copy = Copy(made);
    EXPECT_EQ(copy.length, c.length) << c.what;
    EXPECT_FLOAT_EQ(copy.timing.showDefault, float(c.length) * 0.01f) << c.what;
    EXPECT_EQ(copy.timing.fadeInDefault, 0.0f) << c.what;
    // Bytes that are not MPEG audio still produce a graph, merely with length 0, so later code can
    // ask for its state in each case.
    ASSERT_NE(copy.Graph(), nullptr);
    EXPECT_FALSE(copy.Graph()->IsRunning()) << c.what;  // waits for its timeline
  }
}

TEST_F(Mp3Sounds, RepeatsWhileVisibleAndStopsAtOnceWhenHidden) {
  auto stored = Stored(u"loop.mp3", test::SilentMp3(10));  // 0.26 s
  auto made = stored->CreateRenderObject();
  auto& sound = static_cast<TQ_Sound&>(*made);
  TQ_MP3_Constructor& copy = Copy(made);
  MediaGraph& graph = *copy.Graph();
  ZOR_Timing& timeline = *copy.Timeline();

  sound.Update(0.0f);
  EXPECT_TRUE(graph.IsRunning());
  // Pulling 0.4 s runs the 0.26 s sound to its end, where the position rests at the stop position
  // until Update acts.
  Pull(mixer, 0.4);
  EXPECT_EQ(graph.GetPositions().current, graph.GetPositions().stop);
  // Repeating takes two calls: the first finds the graph at its end and stops it, the next finds
  // it stopped and starts it from position 0. There is thus a gap of one frame between rounds.
  sound.Update(0.4f);  // at its end: stopped ...
  EXPECT_FALSE(graph.IsRunning());
  sound.Update(0.5f);  // ... and started again
  EXPECT_TRUE(graph.IsRunning());
  EXPECT_EQ(graph.GetPositions().current, 0);
  // Only 0.1 s is played, so the sound is in mid-course when hidden, and the stop can't be
  // mistaken for reaching the end.
  Pull(mixer, 0.1);
  timeline.state = kStateHidden;
  sound.Update(0.6f);
  EXPECT_FALSE(graph.IsRunning());
  sound.Update(0.7f);
  EXPECT_FALSE(graph.IsRunning());
  // The timeline is made visible again first, so inactivity alone accounts for the silence that
  // follows.
  timeline.state = kStateVisible;
  sound.SetActive(false);
  sound.Update(0.8f);
  EXPECT_FALSE(graph.IsRunning());
  // Activating does not start playback by itself here; the next Update does.
  sound.SetActive(true);
  sound.Update(0.9f);
  EXPECT_TRUE(graph.IsRunning());
}

TEST_F(Mp3Sounds, CopiesArePrivateSafelyNamedAndRemovedOnlyByTheirOwner) {
  const auto bytes = test::SilentMp3(5);
  std::vector<std::unique_ptr<TQ_ABObj>> made;
  // The names cover two equal file names from different folders, paths that climb out of the
  // folder with either kind of slash, and names with no usable file part at all.
  for (const char16_t* name : {u"C:\\a\\same.mp3", u"D:\\b\\same.mp3", u"..\\..\\..\\escape.mp3",
                               u"x/../../../../tmp/escape.mp3", u"..", u"", u"dir\\"})
    made.push_back(Stored(name, bytes)->CreateRenderObject());
  const fs::path& folder = TempFolder::ForRun().path();
  ASSERT_FALSE(folder.empty());
  std::vector<fs::path> copies;
  for (const auto& object : made) {
    const fs::path& copy = Copy(object).CopyPath();
    ASSERT_FALSE(copy.empty());
    // The direct parent must be the temporary folder, so a climbing path can neither leave it nor
    // create a subfolder in it.
    EXPECT_EQ(copy.parent_path(), folder) << copy;
    EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
    // Each copy is compared with those before it, which covers each pair once. Equal or empty
    // names must therefore still lead to distinct files.
    for (const fs::path& other : copies) EXPECT_NE(copy, other);
    copies.push_back(copy);
  }
  // Destroying the render object removes its copy, and only that one.
  made[0].reset();
  EXPECT_FALSE(fs::exists(copies[0]));
  EXPECT_TRUE(fs::exists(copies[1]));  // the same name, another owner

  // A sound naming a file on disk plays a copy; the file itself is never removed.
  test::ScratchDir dir("sound_object_test");
  const std::string original = dir / "on_disk.mp3";
  test::WriteFile(original, bytes);
  // The record has no bytes, only a path, so the sound has to take its data from the named file.
  auto fromDisk = Stored(FromUtf8(original), {})->CreateRenderObject();
  // The path is held by value because it is needed after the object that owns it is destroyed.
  const fs::path copy = Copy(fromDisk).CopyPath();
  EXPECT_EQ(copy.parent_path(), folder);
  // Five frames last about 0.13 s, less than one whole second, so the length is 0 here too.
  EXPECT_EQ(Copy(fromDisk).length, 0);
  fromDisk.reset();
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(original));
}

}  // namespace
}  // namespace zor
