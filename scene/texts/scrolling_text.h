#pragma once
// A text moving through the window of its placement: the quad shows the text
// picture at one texel per pixel and the picture slides along v (modes 0 and
// 1) or u (modes 2 and 3), odd modes the other way, crossing the window once
// per cycle of the timeline.
#include <cstdint>
#include <memory>
#include <string_view>

#include "scene/texts/static_text.h"

namespace zor {

class TQ_ScrollingTex final : public TQ_StaticText {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_ScrollingTex";
  static constexpr uint32_t kVersion = 1;

  TQ_ScrollingTex() = default;

  // The scroll mode, then the "TQ_StaticText" level.
  void Load(TQ_IOF_Archive& archive, uint32_t version);
  bool Save(TQ_IOF_Archive& archive) const override;
  std::unique_ptr<ZOR_ParticleSystemCtrl> Clone() const override;

  void Attach(ZOR_ParticleSystemMech& mech) override;
  // The window quad: entry 0's used part with the span along the scroll.
  void WriteQuad() override;
  void Restart() override;
  // The clock, the faded colour and the offset; no spin, no settings clocks.
  void Update(float t) override;
  // The text (and its shadow) at the offset; the frame picture is not drawn.
  void Render(TQ_2D_Light& renderer, int32_t& passCounter) override;

  bool Vertical() const { return scrollMode.value < 2; }
  // The part of the picture the window shows along the scroll; 0 without a
  // picture or when the picture has no size.
  float Span() const;
  // Where a pass starts.
  float StartOffset() const;
  // Offset units per second of local time for a cycle of `cycle` seconds.
  float Velocity(float cycle) const;

  MediaParamT<int32_t> scrollMode{0};
  float offset = 0.0f;
  float span = 0.0f;

 private:
  TQ_ScrollingTex(const TQ_ScrollingTex& source) = default;
  // Entry 0's used fraction along the scroll.
  float Extent() const;
};

}  // namespace zor
