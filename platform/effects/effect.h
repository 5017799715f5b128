#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/math/types.h"
#include "platform/device/device.h"
#include "platform/device/shader_program.h"
#include "platform/effects/effect_description.h"

namespace zor {

// Begin flags: leave the device's states as the passes set them.
constexpr uint32_t kEffectDoNotSaveState = 1;

// An effect as the drawing code uses it: parameters set by name, a current
// technique, and Begin / BeginPass / EndPass / End around the draws.
// Names the effect lacks are ignored; nothing reports failure. Begin saves
// every render and sampler state the current technique's passes set, and the
// textures of the stages its texture parameters use; End puts them back.
// A pass draws through a device shader program: unless the pass brings its
// own, the vertex stage passes diffuse colour and two coordinate sets on and
// places the vertex with the device's world x view x projection, or as
// pre-transformed pixels when the vertex format set before BeginPass is
// XYZRHW. The i-th texture parameter is bound to device stage i, or i + 1 in
// a pass that samples the caller's stage-0 texture (effect_description.h).
class Effect {
 public:
  Effect(gfx::Device& device, std::shared_ptr<const EffectDescription> description);
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  void SetTechnique(std::string_view name);
  const std::string& Technique() const;
  // Whether the technique so named draws in one pass that writes every pixel
  // it covers whole: blending and alpha test off, every colour channel,
  // nothing discarded. What it covers then hides whatever lay there.
  bool Replaces(std::string_view technique) const;

  // A float parameter gets `value` in its first component.
  void SetFloat(std::string_view name, float value);
  // Writes the leading min(count, size) components; the rest keep their values.
  void SetFloatArray(std::string_view name, const float* values, uint32_t count);
  void SetVector(std::string_view name, const Vec4& value);
  void SetMatrix(std::string_view name, const Matrix& value);
  void SetTexture(std::string_view name, std::shared_ptr<gfx::Texture> texture);
  // A parameter's floats; nothing for an unknown name or a texture.
  std::optional<std::vector<float>> GetFloats(std::string_view name) const;

  // Returns the number of passes of the current technique.
  uint32_t Begin(uint32_t flags = 0);
  void BeginPass(uint32_t pass);
  // Hands parameter changes made inside a pass to the device.
  void CommitChanges();
  void EndPass();
  void End();

  // Makes one program that a pass of one of its techniques draws through and
  // that is not made yet, and has the device compile it (Device::PreLoad), so
  // that the first draw through it finds it ready: for vertices placed by the
  // device's transforms and every texture parameter it reads set (the
  // drawing code sets the textures its passes read, mostly just before it
  // draws; those a pass does not read do not tell its programs apart), and the
  // variant for the outside of hinted bounds of a pass that reads
  // zor_outside. False when every one is made: a caller spreads the making
  // over frames by calling again.
  bool PrepareProgram();
  // Notes that some draws leave the texture parameters so named unset, all
  // of them at once (an effect shared by objects with and without those
  // textures, or drawn before they are set): PrepareProgram then also makes
  // the programs of the passes that read any of them for those draws. Each
  // call notes one such set; names that are not texture parameters count
  // for nothing.
  void ExpectDrawsWithout(const std::vector<std::string_view>& textures);

  // Every parameter's value and the current technique, for draws that must
  // leave the effect as they found it (a rehearsal ahead of a slide: the
  // next real draw would otherwise meet the textures it set, and could take
  // another program).
  class Settings {
    friend class Effect;
    std::vector<std::shared_ptr<gfx::Texture>> textures_;
    std::vector<std::vector<float>> floats_;
    size_t technique_ = 0;
  };
  Settings Keep() const;
  void Restore(const Settings& settings);

  // Device loss and reset: the effect holds nothing the device loses.
  void OnLostDevice() {}
  void OnResetDevice() {}

 private:
  struct Value {
    std::vector<float> floats;
    std::shared_ptr<gfx::Texture> texture;
  };
  struct SavedRender {
    gfx::D3DRENDERSTATETYPE state;
    uint32_t value;
  };
  struct SavedSampler {
    uint32_t sampler;
    gfx::D3DSAMPLERSTATETYPE type;
    uint32_t value;
  };
  struct SavedTexture {
    uint32_t stage;
    std::shared_ptr<gfx::Texture> texture;
  };
  // A pass's program for pre-transformed vertices or not, for which of the
  // texture parameters are set (bit i for the i-th: an effect has a handful;
  // past the 64th they count as unset), and whether it is the variant drawn
  // outside hinted draw bounds.
  using ProgramKey = std::tuple<const EffectPass*, bool, uint64_t, bool>;

  // The position of the parameter called `name` in the description.
  std::optional<size_t> IndexOf(std::string_view name) const;
  const EffectTechnique* Current() const;
  void SubmitPass();
  // Bit i set for the i-th texture parameter when it holds a texture, or for
  // every one with `all`.
  uint64_t BoundTextures(bool all) const;
  // Bit i set for the i-th texture parameter when `chosen` answers true for
  // its index among all parameters.
  template <class Chosen>
  uint64_t TextureBits(Chosen chosen) const;
  // The texture parameters (bits as in BoundTextures) whose names the pass's
  // stages mention: whether another one is set cannot change what the pass
  // draws, so its programs are told apart by these alone.
  uint64_t TexturesRead(const EffectPass& pass);
  std::shared_ptr<gfx::ShaderProgram> ProgramFor(const EffectPass& pass, bool pretransformed, uint64_t bound,
                                                 bool outside);

  gfx::Device& device_;
  std::shared_ptr<const EffectDescription> description_;
  std::vector<Value> values_;  // one per parameter, in description order
  uint32_t texture_parameters_ = 0;
  size_t technique_ = 0;
  const EffectPass* active_pass_ = nullptr;
  bool begun_ = false;
  std::vector<SavedRender> saved_render_;
  std::vector<SavedSampler> saved_sampler_;
  std::vector<SavedTexture> saved_textures_;
  std::map<ProgramKey, std::shared_ptr<gfx::ShaderProgram>> programs_;
  std::map<const EffectPass*, uint64_t> textures_read_;
  std::vector<uint64_t> drawn_without_;  // texture bits some draws leave unset together (ExpectDrawsWithout)
};

}  // namespace zor
