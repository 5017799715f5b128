/*
 * Applies a described effect to a device: named parameters and a current technique are kept here,
 * and each pass becomes a shader program plus device states. The calls run Begin, then BeginPass,
 * draws and EndPass for each pass, then End, which puts back what Begin saved. Parameter writes
 * change only values_; SubmitPass carries them to the device, from BeginPass or CommitChanges.
 * Programs are cached by pass, vertex kind, bound textures and the outside flag, so a new
 * combination costs a program creation at draw time unless PrepareProgram made it earlier.
 */
#include "platform/effects/effect.h"

#include <algorithm>

namespace zor {
namespace {

// The vertex stage of passes without their own: diffuse colour and two
// coordinate sets passed on, the position through the device's transforms or
// taken as pre-transformed pixels.
std::string StandardVertex(bool pretransformed) {
  return std::string(
             "out vec4 v_diffuse;\nout vec4 v_tex0;\nout vec4 v_tex1;\n"
             "void main() {\n  v_diffuse = a_diffuse;\n  v_tex0 = a_tex0;\n  v_tex1 = a_tex1;\n"
             "  gl_Position = ") +
         (pretransformed ? "zor_PixelToGl(a_position)"
                         : "zor_ClipToGl(u_world_view_proj * vec4(a_position.xyz, 1.0))") +
         ";\n}\n";
}

// Goes ahead of every pass's fragment code. Its inputs match the outputs of StandardVertex, so a
// pass with its own vertex code has to write the ones its fragment code reads.
constexpr const char* kFragmentHeader =
    "in vec4 v_diffuse;\nin vec4 v_tex0;\nin vec4 v_tex1;\nout vec4 o_color;\n";
constexpr const char* kStage0Sampler = "zor_Stage0";

// The device stage of a pass's first texture parameter.
uint32_t FirstParameterStage(const EffectPass& pass) { return pass.samples_stage0 ? 1 : 0; }

}  // namespace

// values_ runs parallel to the description's parameters, one entry at the same index. Each float
// count is fixed here: a size of 4 with the single initial value 1 gives 1, 0, 0, 0, and surplus
// initial values are dropped.
Effect::Effect(gfx::Device& device, std::shared_ptr<const EffectDescription> description)
    : device_(device), description_(std::move(description)) {
  for (const EffectParameter& p : description_->parameters) {
    Value v;
    v.floats.assign(p.size, 0.0f);
    std::copy_n(p.initial.begin(), std::min<size_t>(p.initial.size(), p.size), v.floats.begin());
    if (p.IsTexture()) ++texture_parameters_;
    values_.push_back(std::move(v));
  }
}

// Gives the first match. The setters ignore a name that is not found, so callers may set
// parameters an effect lacks.
std::optional<size_t> Effect::IndexOf(std::string_view name) const {
  const auto& params = description_->parameters;
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i].name == name) return i;
  }
  return std::nullopt;
}

// Null when the description has no techniques, which callers must check.
const EffectTechnique* Effect::Current() const {
  const auto& techniques = description_->techniques;
  return technique_ < techniques.size() ? &techniques[technique_] : nullptr;
}

// The loop runs to the end, so the last of several techniques with one name wins; an unknown name
// keeps the current one. Choose the technique before Begin, which saves states only for the passes
// of the technique current at that time.
void Effect::SetTechnique(std::string_view name) {
  const auto& techniques = description_->techniques;
  for (size_t i = 0; i < techniques.size(); ++i) {
    if (techniques[i].name == name) technique_ = i;
  }
}

// The copy shares ownership of the textures, so they stay alive while the settings do.
Effect::Settings Effect::Keep() const {
  Settings kept;
  kept.technique_ = technique_;
  for (const Value& v : values_) {
    kept.textures_.push_back(v.texture);
    kept.floats_.push_back(v.floats);
  }
  return kept;
}

// Whole float vectors are replaced, sizes included, so the settings should come from an effect
// with the same parameters. Inside a pass the restored values reach the device only through
// CommitChanges.
void Effect::Restore(const Settings& settings) {
  technique_ = settings.technique_;
  for (size_t i = 0; i < values_.size() && i < settings.textures_.size(); ++i) {
    values_[i].texture = settings.textures_[i];
    values_[i].floats = settings.floats_[i];
  }
}

// Tells whether drawing with the technique overwrites every pixel it covers. It answers true only
// when the pass shows it: a single pass, blending switched off by the pass itself, and fragment
// code of its own without the word discard. Any colour write state counts against it, whatever its
// value.
bool Effect::Replaces(std::string_view technique) const {
  const EffectTechnique* named = nullptr;
  for (const EffectTechnique& t : description_->techniques)
    if (t.name == technique) named = &t;  // the one SetTechnique would take
  if (!named || named->passes.size() != 1) return false;
  const EffectPass& pass = named->passes[0];
  bool blendOff = false;
  for (const EffectRenderState& s : pass.render_states) {
    if (s.state == gfx::D3DRS_ALPHABLENDENABLE) blendOff = s.value == 0;
    if (s.state == gfx::D3DRS_COLORWRITEENABLE || (s.state == gfx::D3DRS_ALPHATESTENABLE && s.value != 0)) return false;
  }
  return blendOff && pass.fragment && pass.fragment->find("discard") == std::string::npos;
}

const std::string& Effect::Technique() const {
  static const std::string kNone;
  const EffectTechnique* t = Current();
  return t ? t->name : kNone;
}

void Effect::SetFloat(std::string_view name, float value) { SetFloatArray(name, &value, 1); }

// Writes as many floats as fit: 6 values for a parameter of 4 store the first 4, while 2 values
// leave the last 2 as they were.
void Effect::SetFloatArray(std::string_view name, const float* values, uint32_t count) {
  const std::optional<size_t> i = IndexOf(name);
  if (!i || !values) return;
  std::vector<float>& floats = values_[*i].floats;
  std::copy_n(values, std::min<size_t>(count, floats.size()), floats.begin());
}

void Effect::SetVector(std::string_view name, const Vec4& value) {
  const float f[4] = {value.x, value.y, value.z, value.w};
  SetFloatArray(name, f, 4);
}

void Effect::SetMatrix(std::string_view name, const Matrix& value) {
  SetFloatArray(name, &value.m[0][0], 16);
}

void Effect::SetTexture(std::string_view name, std::shared_ptr<gfx::Texture> texture) {
  const std::optional<size_t> i = IndexOf(name);
  if (i && description_->parameters[*i].IsTexture()) values_[*i].texture = std::move(texture);
}

std::optional<std::vector<float>> Effect::GetFloats(std::string_view name) const {
  const std::optional<size_t> i = IndexOf(name);
  if (!i || description_->parameters[*i].IsTexture()) return std::nullopt;
  return values_[*i].floats;
}

// Returns the number of passes to run, 0 when there is no technique. States are saved for all
// passes up front, before any pass has changed one.
uint32_t Effect::Begin(uint32_t flags) {
  const EffectTechnique* t = Current();
  saved_render_.clear();
  saved_sampler_.clear();
  saved_textures_.clear();
  begun_ = true;
  if (!t) return 0;
  // With this flag the saved lists stay empty, so End restores nothing.
  if (!(flags & kEffectDoNotSaveState)) {
    for (const EffectPass& pass : t->passes) {
      for (const EffectRenderState& s : pass.render_states) {
        saved_render_.push_back({s.state, device_.GetRenderState(s.state)});
      }
      for (const EffectSamplerState& s : pass.sampler_states) {
        saved_sampler_.push_back({s.sampler, s.type, device_.GetSamplerState(s.sampler, s.type)});
      }
    }
    // Every stage a pass binds a texture parameter to, and no other: a pass
    // that samples stage 0 leaves the caller's texture there.
    uint32_t first = UINT32_MAX, end = 0;
    // Stages run from the lowest a pass uses to the highest. With two texture parameters, a pass
    // that samples stage 0 binds 1 and 2 and another binds 0 and 1, so first is 0, end is 3, and
    // stages 0 to 2 are saved.
    for (const EffectPass& pass : t->passes) {
      first = std::min(first, FirstParameterStage(pass));
      end = std::max(end, FirstParameterStage(pass) + texture_parameters_);
    }
    for (uint32_t stage = first; texture_parameters_ && stage < end; ++stage)
      saved_textures_.push_back({stage, device_.GetTexture(stage)});
  }
  return uint32_t(t->passes.size());
}

// A call before Begin or with a pass out of range does nothing, and leaves an already active pass
// active.
void Effect::BeginPass(uint32_t pass) {
  const EffectTechnique* t = Current();
  if (!begun_ || !t || pass >= t->passes.size()) return;
  active_pass_ = &t->passes[pass];
  for (const EffectRenderState& s : active_pass_->render_states) device_.SetRenderState(s.state, s.value);
  for (const EffectSamplerState& s : active_pass_->sampler_states) {
    device_.SetSamplerState(s.sampler, s.type, s.value);
  }
  SubmitPass();
}

// Needed after parameters change inside a pass, since the device otherwise goes on drawing with
// the values last submitted.
void Effect::CommitChanges() {
  if (active_pass_) SubmitPass();
}

// Gives each texture parameter one bit in declaration order, skipping the others: for a texture, a
// float and a texture, choosing both textures gives binary 11.
template <class Chosen>
uint64_t Effect::TextureBits(Chosen chosen) const {
  const auto& params = description_->parameters;
  uint64_t bits = 0, bit = 1;
  // After 64 textures the shifted bit becomes 0 and ends the loop, so later ones have no bit.
  for (size_t i = 0; i < params.size() && bit; ++i) {
    if (!params[i].IsTexture()) continue;
    if (chosen(i)) bits |= bit;
    bit <<= 1;
  }
  return bits;
}

uint64_t Effect::BoundTextures(bool all) const {
  return TextureBits([&](size_t i) { return all || values_[i].texture; });
}

// Looks for parameter names in the shader text, once per pass. A name that merely occurs inside a
// longer word counts as read, which can cost an extra program variant but never leaves out a
// texture the code names. The pass's address can serve as the key because description_ keeps the
// passes alive.
uint64_t Effect::TexturesRead(const EffectPass& pass) {
  const auto [entry, added] = textures_read_.try_emplace(&pass, 0);
  if (added) {
    const auto& params = description_->parameters;
    entry->second = TextureBits([&](size_t i) {
      return (pass.vertex && pass.vertex->find(params[i].name) != std::string::npos) ||
             (pass.fragment && pass.fragment->find(params[i].name) != std::string::npos);
    });
  }
  return entry->second;
}

std::shared_ptr<gfx::ShaderProgram> Effect::ProgramFor(const EffectPass& pass, bool pretransformed, uint64_t bound,
                                                       bool outside) {
  const auto& params = description_->parameters;
  // Textures the pass does not read are masked out before the lookup, so they cause no new
  // variants: with only the first read, binary 11 and 01 both become 01.
  bound &= TexturesRead(pass);
  auto& slot = programs_[{&pass, pretransformed, bound, outside}];
  // A failed creation leaves the slot null, so the next request tries again.
  if (!slot) {
    std::string constants = outside ? "const float zor_outside = 1.0;\n" : "const float zor_outside = 0.0;\n";
    for (size_t i = 0, t = 0; i < params.size(); ++i) {
      if (!params[i].IsTexture()) continue;
      // The t < 64 test keeps the shift in range; a texture beyond the 64th is declared as
      // unbound.
      const bool set = t < 64 && (bound >> t++) & 1;
      constants += "const float zor_bound_" + params[i].name + (set ? " = 1.0;\n" : " = 0.0;\n");
    }
    // The constants come before the pass's code, which can then branch on zor_bound_ and
    // zor_outside without any uniform being set.
    const std::string vertex = constants + (pass.vertex ? *pass.vertex : StandardVertex(pretransformed));
    std::string fragment = kFragmentHeader;
    if (pass.samples_stage0) fragment += std::string("uniform sampler2D ") + kStage0Sampler + ";\n";
    slot = device_.CreateShaderProgram(vertex, fragment + constants + (pass.fragment ? *pass.fragment : ""));
  }
  return slot;
}

// Makes at most one program per call, so the cost can be spread out: call it until it returns
// false. It covers vertices that go through the transforms; programs for pre-transformed ones are
// made when first drawn.
bool Effect::PrepareProgram() {
  // The first set has every texture bound; each expected omission then adds a set with those bits
  // cleared.
  std::vector<uint64_t> drawn{BoundTextures(true)};
  for (const uint64_t without : drawn_without_) drawn.push_back(drawn.front() & ~without);
  for (const uint64_t bound : drawn)
    for (const EffectTechnique& technique : description_->techniques)
      for (const EffectPass& pass : technique.passes)
        for (const bool outside : {false, true}) {
          // Only a pass that tells the outside of hinted bounds apart draws it
          // through a variant of its own.
          if (outside && (!pass.fragment || pass.fragment->find("zor_outside") == std::string::npos)) continue;
          // Growth of the map shows that the variant is new. A failed creation adds its entry too,
          // so it is reported once and cannot keep this returning true forever.
          const size_t made = programs_.size();
          const auto program = ProgramFor(pass, false, bound, outside);
          if (programs_.size() == made) continue;
          if (program) device_.PreLoad(*program);
          return true;
        }
  return false;
}

// Records a set of textures that draws will leave unbound, so that PrepareProgram makes those
// variants as well. Names that are not texture parameters are ignored, and a repeated set is
// stored once.
void Effect::ExpectDrawsWithout(const std::vector<std::string_view>& textures) {
  const auto& params = description_->parameters;
  const uint64_t bits = TextureBits(
      [&](size_t i) { return std::find(textures.begin(), textures.end(), params[i].name) != textures.end(); });
  if (bits && std::find(drawn_without_.begin(), drawn_without_.end(), bits) == drawn_without_.end())
    drawn_without_.push_back(bits);
}

void Effect::SubmitPass() {
  // Pass-supplied vertex code handles positions itself, so the flag stays false for it and both
  // vertex kinds share one program.
  const bool pretransformed =
      (device_.GetFVF() & gfx::D3DFVF_POSITION_MASK) == gfx::D3DFVF_XYZRHW && !active_pass_->vertex;
  const uint64_t bound = BoundTextures(false);
  const auto program = ProgramFor(*active_pass_, pretransformed, bound, false);
  if (!program) return;
  // The variant for the outside of hinted bounds, made only where asked for.
  const auto outside = device_.OutsideVariantHinted() ? ProgramFor(*active_pass_, pretransformed, bound, true) : nullptr;
  const auto& params = description_->parameters;
  int stage = int(FirstParameterStage(*active_pass_));
  // Both variants get the same values, as the device may draw one picture with the two of them.
  for (gfx::ShaderProgram* p : {program.get(), outside.get()}) {
    if (!p) continue;
    if (active_pass_->samples_stage0) p->SetSampler(kStage0Sampler, 0);
    int s = stage;
    for (size_t i = 0; i < params.size(); ++i) {
      if (params[i].IsTexture())
        p->SetSampler(params[i].name, s++);
      else
        p->SetFloats(params[i].name, values_[i].floats.data(), values_[i].floats.size());
    }
  }
  // Uses the same numbering as the samplers above: in a pass that samples stage 0, the first
  // texture goes to stage 1 and the second to 2. An unset parameter binds null, so no earlier
  // texture stays on its stage.
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].IsTexture()) device_.SetTexture(uint32_t(stage++), values_[i].texture);
  device_.SetShaderProgram(program, outside);
}

// Removes only the program. The pass's states and textures stay on the device until End, so a
// later pass starts with whatever this one set.
void Effect::EndPass() {
  if (!active_pass_) return;
  active_pass_ = nullptr;
  device_.SetShaderProgram(nullptr);
}

// Closes a pass still open before restoring, and does nothing without a matching Begin, so a
// second call is harmless.
void Effect::End() {
  if (!begun_) return;
  EndPass();
  // Restore in reverse, so a state two passes set ends as it was before Begin.
  for (auto it = saved_sampler_.rbegin(); it != saved_sampler_.rend(); ++it) {
    device_.SetSamplerState(it->sampler, it->type, it->value);
  }
  for (auto it = saved_render_.rbegin(); it != saved_render_.rend(); ++it) {
    device_.SetRenderState(it->state, it->value);
  }
  for (const SavedTexture& saved : saved_textures_) device_.SetTexture(saved.stage, saved.texture);
  // Drops the saved texture references, so the effect does not keep the caller's textures alive
  // after End.
  saved_render_.clear();
  saved_sampler_.clear();
  saved_textures_.clear();
  begun_ = false;
}

}  // namespace zor
