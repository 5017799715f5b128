#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/effects/effect.h"
#include "player/document/file_link.h"
#include "player/render/render_effect.h"
#include "scene/sprites/sprite_field.h"

namespace zor {

// A sprite field drawn with an effect of its own, found through its stored
// effect link.
class TQ_FXParticleSystemCtrl : public TQ_ParticleSystemCtrl {
 public:
  static constexpr std::u16string_view kStoredName = u"TQ_FXParticleSystemCtrl";
  static constexpr uint32_t kVersion = 1;

  bool Save(TQ_IOF_Archive& archive) const override;
  // The effect link, then the "TQ_BaseSpriteProp" level (header first).
  void Load(TQ_IOF_Archive& archive, uint32_t version);

  // The effect of the link from the current document, replacing the one held
  // when it is another; none leaves none.
  virtual void LoadEffect();
  // The family of our effects that stands in for the effect a link names.
  virtual std::string_view EffectFamily() const = 0;

  // The effect to draw with; null when there is none.
  RenderEffect* CurrentEffect() const { return effect_.get(); }
  // Draws with `effect` instead (a recording one, say) until an effect is
  // loaded that differs from the one held.
  void UseEffect(std::shared_ptr<RenderEffect> effect) { effect_ = std::move(effect); }

  TQ_HLSLEffectFile effectLink;

 protected:
  TQ_FXParticleSystemCtrl() = default;
  // Shares the effect held.
  TQ_FXParticleSystemCtrl(const TQ_FXParticleSystemCtrl& source) = default;
  // The effect loaded from the document; null when there is none.
  Effect* LoadedEffect() const { return held_.get(); }

 private:
  std::shared_ptr<Effect> held_;
  std::shared_ptr<RenderEffect> effect_;
};

}  // namespace zor
