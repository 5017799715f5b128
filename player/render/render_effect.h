#pragma once
// What the renderer needs of an effect: named techniques run pass by pass,
// parameters set by name (names the effect lacks are ignored).
#include <cstdint>
#include <string_view>

#include "core/math/types.h"
#include "player/device/frame_texture_set.h"

namespace zor {

class RenderEffect {
 public:
  virtual ~RenderEffect() = default;
  virtual void SetTechnique(std::string_view name) = 0;
  // The number of passes of the current technique.
  virtual uint32_t Begin(uint32_t flags) = 0;
  virtual void BeginPass(uint32_t pass) = 0;
  virtual void EndPass() = 0;
  virtual void End() = 0;
  virtual void SetTexture(std::string_view name, const TextureRef& texture) = 0;
  virtual void SetFloat(std::string_view name, float value) = 0;
  // Writes the leading min(count, size) components of the parameter; the
  // rest keep their values.
  virtual void SetFloatArray(std::string_view name, const float* values, uint32_t count) = 0;
  virtual void SetVector(std::string_view name, const Vec4& value) = 0;
  virtual void SetMatrix(std::string_view name, const Matrix& value) = 0;
  // Whether the technique so named writes every pixel it covers whole, in one
  // pass: what it covers need not be drawn before it.
  virtual bool TechniqueReplaces(std::string_view name) const { return false; }
};

// Runs `draw` once in every pass; `afterBeginPass` runs after each BeginPass.
template <class Before, class Draw>
void RunEffectPasses(RenderEffect& effect, Before&& afterBeginPass, Draw&& draw) {
  const uint32_t passes = effect.Begin(0);
  for (uint32_t i = 0; i < passes; ++i) {
    effect.BeginPass(i);
    afterBeginPass();
    draw();
    effect.EndPass();
  }
  effect.End();
}

}  // namespace zor
