// Lines and path systems in the demo: a growing line with a head, a sliding
// line going back and forth, shooting lines and tears, a waving line, a
// ribbon multiplied into the picture, particles wobbling along a path, a
// trace dropped once per cycle and a field of drifting sparks.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/timing/random_timeline.h"
#include "particles/presets/lines/field_ptcl_sys.h"
#include "particles/presets/lines/growing_line.h"
#include "particles/presets/lines/particle_path.h"
#include "particles/presets/lines/particle_trace.h"
#include "particles/presets/lines/sliding_line.h"
#include "particles/presets/lines/tears.h"
#include "particles/presets/lines/waving_line.h"
#include "tools/demo/particle_slide_kit.h"

namespace zor::demo {
namespace {

using tools::Argb;
using tools::Image;
using tools::Mix;
using tools::Smooth;

// The backgrounds are painted at this size, and the path points below are plain pixel positions
// within it. They do not follow a change of these values.
constexpr int kW = 640, kH = 360;

// A soft stroke across its width: opaque in the middle, fading to the edges.
Image Stroke(int width, int length) {
  Image img(width, length);
  for (int y = 0; y < length; ++y)
    for (int x = 0; x < width; ++x) {
      // The distance from the middle is measured in half widths. For 32 pixels it goes from 0.03
      // next to the middle to 0.97 at the outermost column, so the alpha is nearly gone at the
      // edge. Nothing depends on y, so the stroke is even along its length.
      const float d = std::fabs(x - (width - 1) * 0.5f) / (width * 0.5f);
      img.At(x, y) = Argb(1 - Smooth(0.4f, 1.0f, d), 1, 1, 1);
    }
  return img;
}

// A round glowing dot.
Image Dot(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // In the corners the distance exceeds 1, about 1.37 for 32 pixels, which is past the end of
      // the fade, so the square's corners stay clear.
      const float d = std::hypot(x - (size - 1) * 0.5f, y - (size - 1) * 0.5f) / (size * 0.5f);
      img.At(x, y) = Argb(1 - Smooth(0.0f, 1.0f, d), 1, 1, 1);
    }
  return img;
}

// A vertical gradient between two colours (red, green, blue, 0..1).
Image Gradient(float r0, float g0, float b0, float r1, float g1, float b1) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The sine bends the colour bands a little, so that they are not perfectly level. It shifts
      // t by up to 0.05 either way, so t can go slightly below 0 or above 1.
      const float t = float(y) / (kH - 1) + 0.05f * std::sin(x * 0.02f);
      img.At(x, y) = Argb(1, Mix(r0, r1, t), Mix(g0, g1, t), Mix(b0, b1, t));
    }
  return img;
}

// One stroke, one dot and one effect serve all the objects here; the builders tell them apart by
// size and colour.
struct Looks {
  LinkKey stroke, dot, effect;
};

// The link is appended, and the same key is also entered as the main picture, so the two have to
// name the same file. Both colour entries get the same value, which leaves no change of colour
// between them. Line bodies pass a size of 0 and set their width through widthParams.
void Use(PtclSysSettings& s, const LinkKey& picture, const LinkKey& effect, uint32_t size, uint32_t colour) {
  s.spriteLinks.value.links.push_back(std::make_unique<TQ_ImageFileLink>(picture));
  s.spriteLinks.value.mainPath = picture.path;
  s.spriteLinks.value.mainId = picture.id;
  s.effectLink.SetKey(effect);
  s.particleSize.value = size;
  s.colours.colours.value = {colour, colour};
}

// Points are added behind those the path already has, in the order of travel, so a second call on
// the same path would lengthen it.
void Through(SplinePath& path, std::initializer_list<Vec2> points) {
  for (const Vec2& p : points) path.AddPoint(DX_SmartPnt(p.x, p.y), nullptr);
}

// Shown for 2 to 2.5 s, hidden for half a second, fading over `fade` hundredths.
void Cycling(ZOR_ParticleSystemCtrl& system, uint32_t fade) {
  // The mode has to be set first, because the cast below expects the timeline that belongs to it.
  // If the system has a timeline of another type, the function returns and the ranges stay as they
  // were.
  system.timing.SetValue(ZOR_SmartTiming::kRandom);
  auto* random = dynamic_cast<ZOR_RandomTimeLine*>(system.Timeline());
  if (!random) return;
  // A full cycle takes 2.4 to 3 s, so the 6 s in the middle of the slide's timing leave room for
  // at least two.
  random->params.first.min.SetValue(40);
  random->params.first.max.SetValue(50);
  random->params.second.min.SetValue(200);
  random->params.second.max.SetValue(250);
  random->params.fadeIn.SetValue(fade);
  random->params.fadeOut.SetValue(fade);
}

// A line draws with two sets of settings: the body uses the stroke, and the head uses the white
// dot at size 24.
void LineLook(ZOR_LineCtrl& line, const Looks& looks, uint32_t colour) {
  Use(line.line, looks.stroke, looks.effect, 0, colour);
  Use(line.settings, looks.dot, looks.effect, 24, 0xFFFFFF);
  line.showHead.value = 1;
}

// Builds two different lines from one class: a thin one for the dusk picture and a wide one that
// multiplies. Multiplying can only darken what is beneath, so the second one goes on the pale
// paper slide.
std::unique_ptr<ZOR_GrovingLine> Growing(const Looks& looks, bool multiply) {
  auto line = std::make_unique<ZOR_GrovingLine>();
  line->name = multiply ? u"Multiplied ribbon" : u"Growing line";
  LineLook(*line, looks, multiply ? 0x40A0FF : 0x80FFFF);
  line->widthParams.width.SetValue(multiply ? 40 : 14);
  line->shrinkMode.value = multiply ? 0 : 1;
  line->line.blendMode.value = multiply ? 1 : 0;
  line->settings.glowMode.value = PtclSysSettings::kScreenGlow;
  line->growWidthEnvelope.p1.SetValue(20);
  line->growWidthEnvelope.p3.SetValue(30);
  if (multiply) Through(line->path, {{60, 300}, {220, 80}, {420, 280}, {600, 60}});
  else Through(line->path, {{40, 200}, {200, 60}, {360, 200}, {520, 80}, {620, 180}});
  // A growing line draws itself over its fade-in: slowly enough to be seen growing.
  Cycling(*line, 250);
  return line;
}

std::unique_ptr<ZOR_SlidingLine> Sliding(const Looks& looks) {
  auto line = std::make_unique<ZOR_SlidingLine>();
  line->name = u"Sliding line";
  LineLook(*line, looks, 0xFFC080);
  line->widthParams.width.SetValue(10);
  // The visible piece is 160 long on a path that spans 560 pixels from left to right, so it has
  // room to travel both ways.
  line->length.value = 160;
  line->pingPong.value = 1;
  line->alphaEnvelope.p1.SetValue(60);
  Through(line->path, {{40, 320}, {240, 250}, {400, 330}, {600, 260}});
  Cycling(*line, 20);
  return line;
}

// Shared by the shooting line and the tears, which is why it takes a reference to an existing line
// and leaves the name to the caller. The tears change the speed and the tail afterwards.
void Shooting(ZOR_ShootingLine& line, const Looks& looks, uint32_t colour, std::initializer_list<Vec2> points) {
  Use(line.line, looks.stroke, looks.effect, 0, colour);
  Use(line.settings, looks.dot, looks.effect, 12, 0xFFFFFF);
  line.line.opacityEnvelope.p1.SetValue(100);  // fading in towards the head
  line.widthParams.width.SetValue(6);
  // The width gets the same p1 as the opacity, so the tail narrows over the same stretch in which
  // it fades.
  line.widthParams.envelope.p1.SetValue(100);
  line.headSpeed.SetValue(260);
  line.tailLength.value = 140;
  line.spread.value = 10;
  line.wobbleFrequency.SetValue(100);
  line.showHeads.value = 1;
  line.settings.glowMode.value = PtclSysSettings::kScreenGlow;
  Through(line.path, points);
}

// This line has no path: it is strung between a start and an end point. It is not passed to
// Cycling either, so it keeps the timing it was made with.
std::unique_ptr<ZOR_WavingLine> Waving(const Looks& looks) {
  auto line = std::make_unique<ZOR_WavingLine>();
  line->name = u"Waving line";
  Use(line->line, looks.stroke, looks.effect, 0, 0xA0FFA0);
  Use(line->settings, looks.dot, looks.effect, 26, 0xFFFFFF);
  line->widthParams.width.SetValue(12);
  line->widthParams.envelope.p2.SetValue(60);
  line->widthParams.envelope.p4.SetValue(40);
  line->amplitude.value = 70;
  line->secondMode.SetValue(40);
  line->showHead.value = 1;
  line->start.value = {60, 60, 0};
  line->end.value = {560, 90, 0};
  return line;
}

std::unique_ptr<ZOR_ParticlePath> Path(const Looks& looks) {
  auto path = std::make_unique<ZOR_ParticlePath>();
  path->name = u"Particle path";
  Use(path->settings, looks.dot, looks.effect, 14, 0xFFE0A0);
  path->settings.opacityEnvelope.p2.SetValue(80);
  path->counter.rate.SetValue(150);  // 30 a second
  path->pathSpeed.SetValue(150);
  path->speedSpread.SetValue(40);
  // Together with the start amplitude of 0 and the end amplitude of 100 below, particles leave the
  // first point without wobble and reach the last one with the full 30.
  path->amplitude.value = 30;
  path->noiseWobble.value = 1;
  path->frequency.SetValue(20);
  path->startAmplitude.SetValue(0);
  path->endAmplitude.SetValue(100);
  path->rampInEnd.SetValue(30);
  path->rampOutStart.SetValue(70);
  Through(path->path, {{40, 300}, {200, 200}, {420, 280}, {600, 140}});
  return path;
}

std::unique_ptr<ZOR_ParticleTrace> Trace(const Looks& looks) {
  auto trace = std::make_unique<ZOR_ParticleTrace>();
  trace->name = u"Particle trace";
  Use(trace->settings, looks.dot, looks.effect, 10, 0x80C0FF);
  trace->settings.opacityEnvelope.p2.SetValue(30);
  trace->count.value = 60;
  trace->lifetime.SetValue(150);
  trace->radius.value = 6;
  trace->dropSpeed.SetValue(30);
  Through(trace->path, {{60, 80}, {240, 160}, {420, 60}, {600, 120}});
  // The trace is dropped once per cycle, so this random timeline is what makes it come back while
  // the slide is shown.
  Cycling(*trace, 10);
  return trace;
}

std::unique_ptr<ZOR_FieldPtclSys> Field(const Looks& looks) {
  auto field = std::make_unique<ZOR_FieldPtclSys>();
  field->name = u"Field";
  Use(field->settings, looks.dot, looks.effect, 16, 0xC0FFFF);
  field->settings.opacityEnvelope.p1.SetValue(30);
  field->settings.opacityEnvelope.p2.SetValue(70);
  PositionSlots& slots = *field->emitter.slots;
  // The slots lie on a flattened spiral around the picture's centre. A step of 0.7 radians puts
  // about nine of them on a turn, while the radius grows from 20 to 167.5. Scaled by 0.6, the
  // height reaches about 100 pixels either way, so all 60 stay inside the picture.
  for (int i = 0; i < 60; ++i) {
    const float a = float(i) * 0.7f, r = 20.0f + 2.5f * float(i);
    // The index is taken before the position is appended, so it is the index that the new position
    // is about to get. With the two lines swapped, each entry would point one place too far.
    slots.free.push_back(int32_t(slots.positions.size()));
    slots.positions.push_back({{kW * 0.5f + r * std::cos(a), kH * 0.5f + 0.6f * r * std::sin(a), 0}, nullptr});
  }
  field->occupancy.SetValue(60);
  field->lifetime.SetValue(200);
  field->drift.value = 90;
  // The angle was written straight into the value, so Recompute has to follow that line to work
  // from 90.
  field->drift.Recompute();
  field->drift.halfWidth.value = 40;
  field->driftSpeed.SetValue(12);
  return field;
}

}  // namespace

// Draws the two sprites, makes the four slides and then fills them. The pictures and slides are
// checked before the first object is built, so a false result means that no object has been added.
bool AddLineSlides(DemoBuilder& demo) {
  const std::vector<uint8_t> stroke = demo.Png(Stroke(32, 32), "stroke.png");
  const std::vector<uint8_t> dot = demo.Png(Dot(32), "line_dot.png");
  if (stroke.empty() || dot.empty()) return false;
  const Looks looks{FileSprite(demo, u"line_stroke.png", stroke), FileSprite(demo, u"line_dot.png", dot),
                    demo.Carry(u"lines.fx", {'l', 'i', 'n', 'e', 's'})};
  const SlideTiming timing{1.0f, 6.0f, 1.0f};
  TQ_SlideContainer* dusk = demo.AddPictureSlide(u"Growing and sliding lines", u"line_dusk.png",
                                                 Gradient(0.1f, 0.1f, 0.3f, 0.5f, 0.2f, 0.3f), timing);
  TQ_SlideContainer* night = demo.AddPictureSlide(u"Shooting lines and tears", u"line_night.png",
                                                  Gradient(0.0f, 0.02f, 0.1f, 0.1f, 0.1f, 0.25f), timing);
  TQ_SlideContainer* paper = demo.AddPictureSlide(u"Waving and multiplied lines", u"line_paper.png",
                                                  Gradient(0.95f, 0.92f, 0.85f, 0.85f, 0.8f, 0.7f), timing);
  TQ_SlideContainer* deep = demo.AddPictureSlide(u"Particle path, trace and field", u"line_deep.png",
                                                 Gradient(0.02f, 0.1f, 0.15f, 0.05f, 0.2f, 0.2f), timing);
  // A slide that could not be made comes back as null. All four are tested together, before the
  // code below uses them.
  if (!dusk || !night || !paper || !deep) return false;
  dusk->firstObjects.push_back(Growing(looks, false));
  dusk->firstObjects.push_back(Sliding(looks));
  auto shooting = std::make_unique<ZOR_ShootingLine>();
  shooting->name = u"Shooting line";
  Shooting(*shooting, looks, 0xFFE0C0, {{620, 40}, {320, 120}, {20, 150}});
  auto tears = std::make_unique<ZOR_Tears>();
  tears->name = u"Tears";
  Shooting(*tears, looks, 0xFFC080, {{200, 120}, {210, 240}, {190, 350}});
  // These two replace the 260 and 140 that Shooting has just set, so they must stay below that
  // call. Tears run more slowly than the shooting line and trail a shorter tail.
  tears->headSpeed.SetValue(90);
  tears->tailLength.value = 60;
  // Moving comes last, because the local pointers are empty afterwards and the slide owns the
  // objects.
  night->firstObjects.push_back(std::move(shooting));
  night->firstObjects.push_back(std::move(tears));
  paper->firstObjects.push_back(Waving(looks));
  paper->firstObjects.push_back(Growing(looks, true));
  deep->firstObjects.push_back(Path(looks));
  deep->firstObjects.push_back(Trace(looks));
  deep->firstObjects.push_back(Field(looks));
  return true;
}

}  // namespace zor::demo
