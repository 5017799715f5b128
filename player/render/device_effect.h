/*
 * Adapts a platform Effect to the RenderEffect interface: each override hands its arguments
 * straight to the held effect and adds no state or checks of its own. The adapter shares
 * ownership, so the effect lives at least as long as the adapter does.
 */
#pragma once
// The platform's effects as the renderer's draw services take them.
#include <memory>

#include "platform/effects/effect.h"
#include "player/render/render_effect.h"

namespace zor {

class DeviceEffect final : public RenderEffect {
 public:
  // The pointer must not be null, because the methods dereference it without a test.
  explicit DeviceEffect(std::shared_ptr<Effect> effect) : effect_(std::move(effect)) {}

  void SetTechnique(std::string_view name) override { effect_->SetTechnique(name); }
  uint32_t Begin(uint32_t flags) override { return effect_->Begin(flags); }
  void BeginPass(uint32_t pass) override { effect_->BeginPass(pass); }
  void EndPass() override { effect_->EndPass(); }
  void End() override { effect_->End(); }
  void SetTexture(std::string_view name, const TextureRef& texture) override { effect_->SetTexture(name, texture); }
  void SetFloat(std::string_view name, float value) override { effect_->SetFloat(name, value); }
  void SetFloatArray(std::string_view name, const float* values, uint32_t count) override {
    effect_->SetFloatArray(name, values, count);
  }
  void SetVector(std::string_view name, const Vec4& value) override { effect_->SetVector(name, value); }
  void SetMatrix(std::string_view name, const Matrix& value) override { effect_->SetMatrix(name, value); }
  bool TechniqueReplaces(std::string_view name) const override { return effect_->Replaces(name); }

  // The reference doesn't prolong the effect's life, so a caller that keeps it needs some owner to
  // stay alive.
  Effect& Get() { return *effect_; }

 private:
  std::shared_ptr<Effect> effect_;
};

}  // namespace zor
