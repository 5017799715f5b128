#pragma once
// An effect and a renderer that write what they are asked, in order, to one
// shared log, so that a test sees pass switches and effect calls interleaved.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/render/slide_renderer.h"
#include "tests/player/render_fixture.h"

namespace zor::test {

class LoggingEffect final : public RecordingEffect {
 public:
  LoggingEffect(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void SetTechnique(std::string_view technique) override {
    RecordingEffect::SetTechnique(technique);
    log_.push_back(name_ + ":" + std::string(technique));
  }
  void SetTexture(std::string_view parameter, const TextureRef& texture) override {
    RecordingEffect::SetTexture(parameter, texture);
    log_.push_back(name_ + ":" + std::string(parameter));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class LoggingRenderer final : public TQ_2D_Light {
 public:
  explicit LoggingRenderer(std::vector<std::string>& log) : log_(log) {}
  void SwitchPass(int32_t& passCount, bool clear) override {
    log_.push_back(clear ? "switch clearing" : "switch");
    --passCount;
  }

 private:
  std::vector<std::string>& log_;
};

}  // namespace zor::test
