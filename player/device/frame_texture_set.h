#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device/resource.h"

namespace zor {

using TextureRef = std::shared_ptr<gfx::Texture>;

// Frame stepping shared by texture lists and frame texture sets. The index runs
// modulo the delays; Current() answers null when there are fewer textures than
// delays, so a list with more delays than pictures never reads past its textures.
struct FramedTextures {
  std::vector<TextureRef> textures;
  std::vector<float> delays;
  uint32_t frameIndex = 0;
  float startTime = 0;

  TextureRef Current() const {
    return frameIndex < textures.size() ? textures[frameIndex] : nullptr;
  }
  void Rewind() {
    frameIndex = 0;
    startTime = 0;
  }
  // At most one frame per call. Earlier t restarts the current frame at t. With
  // `carry`, the start time grows by the delay so that no time is lost between
  // frames; without it the next frame starts at t.
  void Step(float t, bool forward, bool carry);
};

// One texture per stored file of a link, with the source size of the last one made.
struct TextureList : FramedTextures {
  uint32_t width = 0;
  uint32_t height = 0;
  float aspect = 1.0f;
};

struct FrameStepper {
  static void Advance(TextureList& list, float t) { list.Step(t, true, false); }
};

// Textures of one link's frames.
struct FrameTextureSet : FramedTextures {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t textureWidth = 0;
  uint32_t textureHeight = 0;
  float uScale = 1.0f;
  float vScale = 1.0f;
  float aspect = 1.0f;

  void Init() { *this = FrameTextureSet{}; }
  void AdvanceForward(float t) { Step(t, true, true); }
  void AdvanceBackward(float t) { Step(t, false, true); }
};

}  // namespace zor
