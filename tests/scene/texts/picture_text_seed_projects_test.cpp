// Whole projects holding a picture text, a 3D text or an animated font,
// written through the classes' own Save, read back through the loader and
// played for a few frames. They are the fuzz seeds of fuzz/corpus/project/:
// run with ZOR_WRITE_SEEDS=<folder> to write them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/device/recording/recording_device.h"
#include "player/app/project_loader.h"
#include "player/device/device_record.h"
#include "player/render/render_context.h"
#include "player/show/slide_show.h"
#include "scene/texts/animated_font.h"
#include "scene/texts/picture_text.h"
#include "scene/texts/text_3d.h"
#include "tests/scene/texts/picture_text_fixtures.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/project_writer.h"

namespace zor::test {
namespace {

// The document carries a small PNG under `key`.
void CarryPicture(TQ_DocResManager& document, const LinkKey& key, uint32_t argb) {
  // The colour list needs one entry per pixel: 8 x 8 gives the 64 here.
  const std::vector<uint8_t> png = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, argb), true);
  ImageFrameList& frames = document.GetFrameList(key);
  frames.resize(1);
  // The frame gets storage of exactly the PNG's size before the copy, because std::copy writes
  // through Data() and does not grow it.
  frames[0].data.Allocate(uint32_t(png.size()));
  std::copy(png.begin(), png.end(), frames[0].data.Data());
  // The returned set is not used. The call comes after the bytes are in place, so the document is
  // asked for the textures of a key that already has its frame.
  document.GetImageTextures(key, 1);
}

// Builds the object to be saved, chosen by name. Only "picture_text" and "text_3d" are compared;
// any other name falls through to the animated font. Only the picture text puts pictures into
// `document`, so the caller has to save that same document with the slide.
std::unique_ptr<TQ_ABObj_Constructor> Seed(const std::string& name, TQ_DocResManager& document) {
  if (name == "picture_text") {
    auto text = std::make_unique<ZOR_2DTex>();
    text->effectLink.SetKey({u"common_res.dll", 5003});
    // Corners run top left, bottom left, top right, bottom right: a 36 x 16 box inside the test's
    // 64 x 64 device.
    const Vec3 corners[4] = {{4, 4, 0}, {4, 20, 0}, {40, 4, 0}, {40, 20, 0}};
    for (int i = 0; i < 4; ++i) text->placement.corners[size_t(i)].value = corners[i];
    // The order of the links gives each picture its role: text first, look second, background
    // third.
    for (const LinkKey& key : {LinkKey{u"text.png", 11}, LinkKey{u"look.png", 12}, LinkKey{u"back.png", 13}}) {
      CarryPicture(document, key, 0xFFFFFFFF);
      text->textPictures.value.links.push_back(std::make_unique<TQ_ImageFileLink>(key));
    }
    text->shadow.enabled.value = 1;
    text->shadow.distance.value = 2;
    text->appearMode.value = 2;
    text->disappearMode.value = 6;
    text->timing.SetValue(ZOR_SmartTiming::kRandom);
    return text;
  }
  if (name == "text_3d") {
    ByteFixture f;
    // Three letters of one triangle each; the record is read back into an object, so this seed
    // starts from stored values instead of set fields.
    Text3DBody(f, 2, GlyphMeshRecord(3));
    TextLevel(f);
    return ReadAs<ZOR_3DTex>(f);
  }
  auto font = std::make_unique<TQ_AnimatedFont>();
  font->text.value = u"GL";
  font->scale.SetValue(100);
  font->glyphTable.emplace(u'G', FontGlyphEntry{u"G", 1, 2});
  // Links and emission points are added in pairs, since a glyph is drawn only where it has both.
  // The points fall at x = 4 and x = 34, with links 3101 and 3102.
  for (int i = 0; i < 2; ++i) {
    font->glyphLinks.push_back(std::make_unique<TQ_ImageFileLink>(LinkKey{u"common_res.dll", 3101 + i}));
    font->emissionPoints.Append({4 + 30.0f * float(i), 4, 0});
  }
  return font;
}

std::string SeedProject(const std::string& name) {
  TQ_DocResManager document;
  TQ_SlideShow_Light show;
  const std::vector<uint8_t> picture = EncodePicture(PictureFile::Png, 8, 8, std::vector<uint32_t>(64, 0xFF204080), false);
  TQ_SafePtr<TQ_SlideContainer> slide = PictureSlide(document, {u"slide.png", 10}, picture);
  // Seed has to run before SaveProject, because it may still add frames to the document being
  // written.
  slide->firstObjects.push_back(Seed(name, document));
  show.slides.push_back(slide);
  return SaveProject(show, document);
}

TEST(TextStream, PictureTextSeedProjectsLoadAndPlay) {
  gfx::RecordingDevice device(64, 64);
  RenderContext context;
  context.MakeCurrent();
  for (const std::string name : {"picture_text", "text_3d", "animated_font"}) {
    SCOPED_TRACE(name);
    CurrentDeviceRecord().device = &device;
    const std::string bytes = SeedProject(name);
    // Binary mode keeps the project's bytes unchanged on Windows. The folder has to exist already,
    // since ofstream creates none.
    if (const char* folder = std::getenv("ZOR_WRITE_SEEDS"))
      std::ofstream(std::string(folder) + "/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    std::unique_ptr<ShowRoot> root = LoadProjectBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(root);
    root->PrepareSlides();
    root->SetFitMode(1);
    // Cleared after loading and preparing, so the count below covers only what the frame loop
    // draws.
    device.ClearLog();
    for (float t : {0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f}) {
      root->Update(t);
      root->Render();
    }
    EXPECT_GT(device.Draws().size(), 1u) << "the object drew besides the slide's picture";
    // The show is released while the device it drew on is still alive and current.
    root.reset();
  }
  // The device is local to this test, so the global record must not keep its address for later
  // tests.
  CurrentDeviceRecord() = DeviceRecord{};
}

}  // namespace
}  // namespace zor::test
