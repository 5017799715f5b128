/*
 * Checks what a document does with its canvases, registered losable objects and view settings when
 * the device is lost or reset. Losables join the registry of the document that is current when
 * they are constructed, so each test depends on which document was last made current. Loss and
 * reset calls then walk that registry, and a shared log of strings records who was told, in what
 * order, and whether a watched canvas existed at that moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "player/device/texture_maker.h"
#include "player/document/doc_res_manager.h"
#include "player/render/slide_renderer.h"
#include "tests/player/document_fixture.h"
#include "tests/player/render_fixture.h"

namespace zor::test {
namespace {

using Log = std::vector<std::string>;

// A losable object that logs each call with its name and what the canvas it
// watches holds at that moment.
class LoggingLosable : public ZOR_LosableObj {
 public:
  LoggingLosable(Log& log, std::string name, const RenderTargetPair* canvas = nullptr)
      : log_(log), name_(std::move(name)), canvas_(canvas) {}
  void OnLostDevice() override { Note("lost"); }
  void OnResetDevice() override { Note("reset"); }

 private:
  void Note(const std::string& call) {
    // The canvas is read at call time, so one entry such as "a lost canvas made" fixes both the
    // event and its place relative to the canvas work. Without a canvas the entry is just "early
    // lost".
    log_.push_back(name_ + " " + call + (canvas_ ? (canvas_->current ? " canvas made" : " canvas gone") : ""));
  }
  Log& log_;
  std::string name_;
  const RenderTargetPair* canvas_;
};

// A canvas holding its three textures at 512 x 512.
bool MadeAt512(const RenderTargetPair& canvas) {
  // Width and height survive a loss, so they prove nothing alone; the texture pointers must be set
  // as well.
  return canvas.current && canvas.textures[0] && canvas.textures[1] && canvas.spare && canvas.width == 512 &&
         canvas.height == 512 && canvas.current->Width() == 512;
}

class DocumentDeviceTest : public RecordingRenderTest {
 protected:
  void SetUp() override {
    RecordingRenderTest::SetUp();
    // Without this, losables built in a test would not land in the registry of doc_.
    doc_.MakeCurrent();
  }
  // Puts a 4 x 4 picture straight into the document's slot under a fresh GUID, so every call
  // yields a different key.
  GuidKey PictureKey() {
    const GuidKey key{Guid::New(), u"picture", 0};
    const std::vector<uint8_t> png = SolidPng(4, 4);
    doc_.GetGuidTextureSlot(key) = MakeTexture(png, TextureRequest{}).texture;
    return key;
  }
  TQ_DocResManager doc_;
};

TEST_F(DocumentDeviceTest, CanvasesAreMadeOnceAt512FromTheGuidPicture) {
  const GuidKey key = PictureKey();
  RenderTargetPair& canvas = doc_.GetCanvasByGuid(key);
  EXPECT_EQ(&doc_.GetCanvasByGuid(key), &canvas);
  EXPECT_TRUE(MadeAt512(canvas));
  // A GUID without a picture still gets a (blank) canvas.
  RenderTargetPair& blank = doc_.GetCanvasByGuid({Guid::New(), {}, 0});
  EXPECT_TRUE(MadeAt512(blank));
  EXPECT_NE(&blank, &canvas);
}

TEST_F(DocumentDeviceTest, LossAndResetReachLosablesEffectsThenCanvases) {
  const GuidKey key = PictureKey();
  RenderTargetPair& canvas = doc_.GetCanvasByGuid(key);
  ASSERT_TRUE(doc_.GetEffect({u"common_res.dll", 202}, ""));
  Log log;
  LoggingLosable first(log, "a", &canvas), second(log, "b", &canvas);
  // Either object may have the smaller key, so the expected log is chosen at run time.
  const bool aFirst = first.Key() < second.Key();  // the registry walks in key order

  doc_.OnLostDevice();
  EXPECT_FALSE(canvas.current);
  EXPECT_FALSE(canvas.textures[0] || canvas.textures[1] || canvas.spare);
  EXPECT_EQ(canvas.width, 512);  // its size stays for the reset
  doc_.OnResetDevice();
  EXPECT_TRUE(MadeAt512(canvas));

  // "lost canvas made" shows losables are told before the canvas textures go; "reset canvas gone"
  // shows they are told before the textures are made again.
  const Log inKeyOrder = aFirst ? Log{"a lost canvas made", "b lost canvas made", "a reset canvas gone",
                                      "b reset canvas gone"}
                                : Log{"b lost canvas made", "a lost canvas made", "b reset canvas gone",
                                      "a reset canvas gone"};
  EXPECT_EQ(log, inKeyOrder);
}

TEST_F(DocumentDeviceTest, ObjectsStayWithTheDocumentCurrentWhenMade) {
  Log log;
  auto early = std::make_unique<LoggingLosable>(log, "early");
  auto other = std::make_unique<TQ_DocResManager>();
  other->MakeCurrent();
  EXPECT_EQ(CurrentLosableRegistry(), &other->LosableRegistry());
  auto late = std::make_unique<LoggingLosable>(log, "late");
  EXPECT_EQ(doc_.LosableRegistry().Size(), 1u);
  EXPECT_EQ(other->LosableRegistry().Size(), 1u);

  // Each document gets a different event, so a call reaching the other's object would add a line
  // to the log.
  doc_.OnLostDevice();
  other->OnResetDevice();
  EXPECT_EQ(log, (Log{"early lost", "late reset"}));

  early.reset();  // leaves its own document although another is current
  EXPECT_EQ(doc_.LosableRegistry().Size(), 0u);
  other.reset();  // tells "late" it is lost; it outlives the document safely
  EXPECT_EQ(log.back(), "late lost");
  // Destroying the current document leaves none current; doc_ does not take over again.
  EXPECT_EQ(CurrentDocument(), nullptr);
  EXPECT_EQ(CurrentLosableRegistry(), nullptr);
  late.reset();
}

TEST_F(DocumentDeviceTest, ViewSettingsBelongToTheCurrentDocument) {
  EXPECT_EQ(&CurrentViewSettings(), &doc_.ViewSettings());
  {
    // The inner scope ends this document's life while it is current, which sets up the checks
    // below.
    TQ_DocResManager other;
    other.MakeCurrent();
    CurrentViewSettings().pictureWidth = 640;
    EXPECT_EQ(other.ViewSettings().pictureWidth, 640u);
    EXPECT_EQ(doc_.ViewSettings().pictureWidth, 0u);
  }
  // With no document current: a record of its own, identity rectangle, zero sizes.
  DocViewSettings& none = CurrentViewSettings();
  EXPECT_NE(&none, &doc_.ViewSettings());
  EXPECT_EQ(none.scaleX, 0.0f);
  EXPECT_EQ(none.pictureWidth, 0u);
  EXPECT_EQ(none.fitted.c[3].u, QuadRect{}.c[3].u);
  none.pictureHeight = 9;
  EXPECT_EQ(doc_.ViewSettings().pictureHeight, 0u);
  // The 9 was written through a reference to the fallback record, so defaults are restored for
  // whoever reads it next.
  none = DocViewSettings{};
}

// Every slide switch resets the document; canvases keep their textures.
TEST_F(DocumentDeviceTest, ResetsWithoutALossKeepTheCanvasTextures) {
  RenderTargetPair& canvas = doc_.GetCanvasByGuid(PictureKey());
  // These are copies, so a texture replaced during the reset would compare unequal.
  const TextureRef first = canvas.textures[0], second = canvas.textures[1], spare = canvas.spare;
  doc_.OnResetDevice();
  EXPECT_TRUE(MadeAt512(canvas));
  EXPECT_TRUE(canvas.textures[0] == first && canvas.textures[1] == second && canvas.spare == spare);
}

TEST_F(DocumentDeviceTest, RendererResetResetsTheDocumentBeforeItsTargets) {
  const GuidKey key = PictureKey();
  RenderTargetPair& canvas = doc_.GetCanvasByGuid(key);
  TQ_2D_Light renderer;
  Log log;
  LoggingLosable watcher(log, "w", &canvas);
  doc_.OnLostDevice();
  // Only the renderer is reset here; the single "w reset" entry shows that it passes the reset on
  // to the current document.
  renderer.OnResetDevice();
  EXPECT_EQ(log, (Log{"w lost canvas made", "w reset canvas gone"}));
  EXPECT_TRUE(MadeAt512(canvas));
  EXPECT_TRUE(renderer.targets.current);
}

}  // namespace
}  // namespace zor::test
