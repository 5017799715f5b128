#pragma once
// Text in a particle tree: the stored glyph points become one particle each,
// clipped to the origin shape and faded in and out in order with the scene
// object's timeline; the crawling kind runs them along the shape.
#include <map>
#include <vector>

#include "core/jitter/jitter_values.h"
#include "core/text/text_blocks.h"
#include "core/timing/smart_timing.h"
#include "particles/physics/const_group.h"
#include "particles/tree/transform.h"

namespace zor {

// The fade-in of a text particle, by the owner's timeline. The fade value
// lives in the particle's life (float 0).
struct TxtAppear {
  // Starts once the timeline's value passes `start` while appearing or
  // visible; then rises over the reference time, or follows the value.
  void Step(float dt, PtclSysParticle& particle) const;

  const ZOR_SmartTiming* timing = nullptr;
  const TimeParam* reference = nullptr;  // none: the fade follows the timeline's value
  float start = 0;
};

// The fade-out: the mirror image, from `start` downwards.
struct TxtDisappear {
  void Step(float dt, PtclSysParticle& particle) const;

  const ZOR_SmartTiming* timing = nullptr;
  const TimeParam* reference = nullptr;
  float start = 1;
  // Set where no fade-in brings the point back: it shows in full again as
  // soon as the timeline shows (appearing or visible). A random timeline
  // reads hidden with its value left at 1 until its first fade-in starts, so
  // a point whose fade-out starts at 1 (the first in point order) begins
  // fading out at the first frame and would stay gone.
  bool showsAgain = false;
};

// Runs the fade, then scales the alpha by it.
template <class Fade>
class PtclTr_TxtFade final : public ZOR_PtclTransform {
 public:
  explicit PtclTr_TxtFade(const Fade& fade) : fade(fade) {}
  bool Apply(float dt, PtclSysParticle& particle) override {
    fade.Step(dt, particle);
    particle.alpha *= particle.life;
    return true;
  }

  Fade fade;
};

// A glyph's place in the font picture.
struct GlyphRect {
  float left = 0, top = 0, right = 0, bottom = 0;
  int32_t entry = 1;  // stored; not read
};

class ZOR_PtclSysPhys_Text : public ZOR_PtclSysPhys_ConstPntGroup {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_Text";
  static constexpr uint32_t kVersion = 2;
  static constexpr int32_t kByPoint = 0, kByVisiblePoint = 1, kAllTogether = 2;

  ZOR_PtclSysPhys_Text();

  // Keeps the scene object's timing and gives it the text's timeline.
  void BindOwnerNode(ZOR_SmartTiming& timing);
  // The glyph particles of every parent.
  ParticleList CreateParticles(const ParticleList* parents, ParticleBudget& budget) override;
  void InitParticle(PtclSysParticle& particle) override {}

  virtual void InitParticleFromPoint(PtclSysParticle& particle, const GlyphPointRecord& glyph, size_t point);
  // Clips the quad to the origin shape's bounds; false drops the point.
  virtual bool AcceptPoint(PtclSysParticle& particle);
  virtual void AddFades(PtclSysParticle& particle, float order, float visibleOrder);

  // True when the owner's timing drives fades and crawl (its kind is not 0).
  bool TimelineDriven() const { return ownerTiming && ownerTiming->value != ZOR_SmartTiming::kContinuous; }

  // The style, five i32, two u32 times, the glyphs, the key map, the
  // timeline object; then the constant-group level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  TextStyleBlock style;
  MediaParamT<int32_t> reserved{0};
  MediaParamT<int32_t> appearOff{1};
  MediaParamT<int32_t> disappearOff{1};
  MediaParamT<int32_t> appearOrder{kByPoint};
  MediaParamT<int32_t> disappearOrder{kByVisiblePoint};
  TimeParam appearTime{0};
  TimeParam disappearTime{0};
  std::vector<GlyphPointRecord> glyphs;
  std::map<uint32_t, GlyphRect> keyMap;
  TQ_SafePtr<ZOR_Timing> timeline;
  ZOR_SmartTiming* ownerTiming = nullptr;  // not stored
};

class ZOR_PtclSysPhys_CrawlingText;

// Runs one glyph particle along the shape at the crawl offset and hides
// what lies beyond its ends.
class PtclTr_CrawlingText final : public ZOR_PtclTransform {
 public:
  PtclTr_CrawlingText(const ZOR_PtclSysPhys_CrawlingText& text, float x, float y, float baseline, float width,
                      float length)
      : text(&text), x(x), y(y), baseline(baseline), width(width), length(length) {}
  bool Apply(float dt, PtclSysParticle& particle) override;

  const ZOR_PtclSysPhys_CrawlingText* text;
  float x, y, baseline, width, length;
};

class ZOR_PtclSysPhys_CrawlingText : public ZOR_PtclSysPhys_Text {
 public:
  static constexpr std::u16string_view kStoredName = u"ZOR_PtclSysPhys_CrawlingText";
  static constexpr uint32_t kVersion = 1;

  ZOR_PtclSysPhys_CrawlingText();

  // Moves the crawl offset (by the timeline, or freely), then steps the particles.
  ParticleList Step(const ParticleList* parents, float dt, ParticleBudget& budget) override;
  void InitParticleFromPoint(PtclSysParticle& particle, const GlyphPointRecord& glyph, size_t point) override;
  bool AcceptPoint(PtclSysParticle& particle) override { return true; }
  void AddFades(PtclSysParticle& particle, float order, float visibleOrder) override {}

  // Marker, the speed (graph, u32 base, u32 spread), i32 wrap mode, u32 gap; then the text level.
  bool Save(TQ_IOF_Archive& archive) const override;
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  GraphedJitterValue speed;
  int32_t wrapMode = 0;  // 1: crawls forward, enters at the start
  UINTSclaleTo<float> gap{100, 1.0f};
  float crawlOffset = 0;  // not stored
  bool freeCrawl = true;
  float extentU = 0;  // the shape's length along u in this step
};

}  // namespace zor
