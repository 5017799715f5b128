// The texts in the demo: a shadowed text over its frame, a text scrolling
// through a window, a link back to the shadowed text, and the three text
// constructors on one slide. Every text picture is drawn with the demo's own
// bitmap font: the player typesets nothing.
#include <memory>
#include <string>
#include <vector>

#include "core/timing/random_timeline.h"
#include "scene/texts/scrolling_text.h"
#include "scene/texts/scrolling_text_constructor.h"
#include "scene/texts/text_link.h"
#include "scene/texts/text_link_constructor.h"
#include "tools/demo/bitmap_font.h"
#include "tools/demo/particle_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;

constexpr int kW = 640, kH = 360;
constexpr float kCx = kW * 0.5f, kCy = kH * 0.5f;

// A dark backdrop with a soft diagonal light.
Image Backdrop(float r, float g, float b) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float t = 0.6f + 0.4f * float(x + y) / float(kW + kH);
      img.At(x, y) = Argb(1, r * t, g * t, b * t);
    }
  return img;
}

// A thin frame around a transparent area, the second picture of a text.
Image Frame(int w, int h, uint32_t argb) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) img.At(x, y) = argb;
  return img;
}

// Pictures filed as sprite entries: the text (entry 0), then the frame.
void Pictures(PtclSysSettings& s, const std::vector<LinkKey>& entries) {
  for (const LinkKey& key : entries) s.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(key));
  s.spriteLinks.value.mainPath = entries.front().path;
  s.spriteLinks.value.mainId = entries.front().id;
  s.colours.colours.value = {0xFFFFFF};
}

LinkKey Sprite(DemoBuilder& demo, const char16_t* file, const Image& picture) {
  const std::string narrow(file, file + std::char_traits<char16_t>::length(file));
  const std::vector<uint8_t> png = demo.Png(picture, narrow);
  return png.empty() ? LinkKey{} : FileSprite(demo, file, png);
}

// A timeline that shows for `seconds` and hides for none, fading in and out
// in half a second: a cycle for a scroll to run through.
void ShowFor(TQ_ABObj_Constructor& object, uint32_t seconds) {
  std::unique_ptr<ZOR_Timing> made = ZOR_Timing::CreateByClassName(ZOR_RandomTimeLine::kStoredName);
  auto* random = dynamic_cast<ZOR_RandomTimeLine*>(made.get());
  if (!random) return;
  random->params.second.min.AssignValue(seconds * 100);
  random->params.second.max.AssignValue(seconds * 100);
  random->params.fadeIn.SetValue(50);
  random->params.fadeOut.SetValue(50);
  object.timing.value = ZOR_SmartTiming::kRandom;
  object.timing.SetTimeline(std::move(made));
}

// A text of kind T at the centre, w x h pixels, not spinning, showing `entries`.
template <class T>
std::unique_ptr<T> CentredText(const char16_t* name, const std::vector<LinkKey>& entries, int w, int h) {
  auto made = std::make_unique<T>();
  made->name = name;
  Pictures(made->settings, entries);
  made->placement.SetCentredRect(float(w), float(h), kCx, kCy, 0);
  made->spinSpeed.SetValue(0);
  return made;
}

// A text constructor's picture, filed under its GUID.
bool FilePicture(DemoBuilder& demo, TQ_StaticTextConstructor& text, const char16_t* file, const Image& picture) {
  const std::string narrow(file, file + std::char_traits<char16_t>::length(file));
  std::vector<uint8_t> png = demo.Png(picture, narrow);
  if (png.empty()) return false;
  text.pictureName = file;
  text.textValue1.value = uint32_t(picture.h);
  text.textValue2.value = uint32_t(picture.w);
  demo.FileGuidPicture(text.PictureKey(), CarriedFile(file, std::move(png)));
  return true;
}

template <class T>
std::unique_ptr<T> Constructor(const LinkKey& effect, const char16_t* text, float x, float y) {
  auto made = std::make_unique<T>();
  made->name = text;
  made->text.value = text;
  made->effectLink.SetKey(effect);
  made->position.value = {x, y, 0};
  made->transparency.SetValue(0);
  made->colour.value = 0x00FFFFFF;
  return made;
}

}  // namespace

bool AddTextSlides(DemoBuilder& demo) {
  constexpr uint32_t kWhite = 0xFFFFFFFF, kGold = 0xFFFFD040, kCyan = 0xFF60E0FF;
  const Image hello = TextPicture(u"HELLO, TEXTS!", 5, kWhite, 0, 6);
  const LinkKey greeting = Sprite(demo, u"text_hello.png", hello);
  const LinkKey frame = Sprite(demo, u"text_frame.png", Frame(hello.w, hello.h, 0xC0FFFFFF));
  const LinkKey news = Sprite(demo, u"text_news.png",
                              TextPicture(u"NEWS: TEXTS SCROLL THROUGH THEIR WINDOW - 1, 2, 3 ...", 4, kGold, 0, 4));
  const Image backText = TextPicture(u"CLICK: BACK TO THE START OF TEXTS", 3, kCyan, 0, 4);
  const LinkKey back = Sprite(demo, u"text_link.png", backText);
  if (greeting.path.empty() || frame.path.empty() || news.path.empty() || back.path.empty()) return false;
  const uint32_t first = uint32_t(demo.Show().slides.size());

  TQ_SlideContainer* still = demo.AddPictureSlide(u"Shadowed text", u"text_back_a.png", Backdrop(0.1f, 0.2f, 0.4f),
                                                  {1.0f, 5.0f, 1.0f});
  if (!still) return false;
  auto shadowed = CentredText<TQ_StaticText>(u"Shadowed text", {greeting, frame}, hello.w, hello.h);
  shadowed->text.value = u"HELLO, TEXTS!";
  shadowed->shadow.enabled.value = 1;
  shadowed->shadow.distance.value = 4;
  shadowed->shadow.colour.colour.value = 0;
  shadowed->shadow.colour.transparency.SetValue(40);
  shadowed->shadowDirection.SetValue(315);  // down and to the right
  still->firstObjects.push_back(std::move(shadowed));

  TQ_SlideContainer* moving = demo.AddPictureSlide(u"Scrolling text", u"text_back_b.png", Backdrop(0.3f, 0.1f, 0.2f),
                                                   {1.0f, 7.0f, 1.0f});
  if (!moving) return false;
  auto scrolling = CentredText<TQ_ScrollingTex>(u"Scrolling text", {news}, 360, 40);
  scrolling->scrollMode.value = 2;
  scrolling->shadow.enabled.value = 1;
  scrolling->shadow.distance.value = 3;
  scrolling->shadowDirection.SetValue(300);
  ShowFor(*scrolling, 6);
  moving->firstObjects.push_back(std::move(scrolling));

  TQ_SlideContainer* linked = demo.AddPictureSlide(u"Text link", u"text_back_c.png", Backdrop(0.1f, 0.3f, 0.2f),
                                                   {1.0f, 8.0f, 1.0f});
  if (!linked) return false;
  auto link = CentredText<TQ_TextLink>(u"Text link", {back}, backText.w, backText.h);
  link->targetSlide.value = first;
  linked->firstObjects.push_back(std::move(link));

  TQ_SlideContainer* made = demo.AddPictureSlide(u"Text constructors", u"text_back_d.png",
                                                 Backdrop(0.25f, 0.2f, 0.1f), {1.0f, 8.0f, 1.0f});
  if (!made) return false;
  const LinkKey effect = demo.Carry(u"texts.fx", {'t', 'e', 'x', 't', 's'});
  auto plain = Constructor<TQ_StaticTextConstructor>(effect, u"A TEXT SPRITE", kCx, kH * 0.25f);
  auto scrolled = Constructor<TQ_ScrollingTextConstructor>(effect, u"ROLLING ON", kCx, kH * 0.5f);
  scrolled->scrollMode.value = 3;
  scrolled->scrollPeriod.value = 4;
  auto jump = Constructor<TQ_TextLinkConstructor>(effect, u"CLICK: FIRST TEXT SLIDE", kCx, kH * 0.75f);
  jump->targetSlide.value = first;
  if (!FilePicture(demo, *plain, u"text_sprite.png", TextPicture(u"A TEXT SPRITE", 4, kWhite, 0, 4)) ||
      !FilePicture(demo, *scrolled, u"text_rolling.png", TextPicture(u"ROLLING ON", 4, kGold, 0, 4)) ||
      !FilePicture(demo, *jump, u"text_jump.png", TextPicture(u"CLICK: FIRST TEXT SLIDE", 3, kCyan, 0, 4)))
    return false;
  made->firstObjects.push_back(std::move(plain));
  made->firstObjects.push_back(std::move(scrolled));
  made->firstObjects.push_back(std::move(jump));
  return true;
}

}  // namespace zor::demo
