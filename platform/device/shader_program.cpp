/*
 * Stores uniform values and sampler stages by name, raising the version with each accepted write,
 * even of an equal value; refused input leaves both as they were.
 */
#include "platform/device/shader_program.h"

#include <algorithm>

namespace zor::gfx {

void ShaderProgram::SetFloats(const std::string& name, const float* values, size_t count) {
  if (!values || count == 0) return;
  std::vector<float>& v = floats_[name];
  if (v.size() < count) v.resize(count, 0.0f);
  std::copy(values, values + count, v.begin());
  ++version_;
}

void ShaderProgram::SetSampler(const std::string& name, int stage) {
  if (stage < 0 || stage >= kMaxTextureStages) return;
  samplers_[name] = stage;
  ++version_;
}

}  // namespace zor::gfx
