// One line per clear and draw of a recorded frame, for comparing what two
// devices or two builds drew.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/recording/recording_device.h"

namespace zor::test {

// Every clear and draw of a frame, one line each, with the sizes of the
// target, the viewport and the textures told as a multiple of the back buffer
// where they are one ("x3"); the multiples met are gathered in `multiples`.
// With `bytes`, a draw's line ends with a hash of its vertex and index bytes.
class FrameLog {
 public:
  FrameLog(const gfx::RecordingDevice& device, std::set<uint32_t>& multiples, bool bytes = false)
      : width_(uint32_t(device.BackBufferWidth())), height_(uint32_t(device.BackBufferHeight())),
        multiples_(multiples), bytes_(bytes) {
    size_t clear = 0;
    for (const gfx::RecordedDraw& draw : device.Draws()) {
      for (; clear < device.Clears().size() && device.Clears()[clear].changes_before <= draw.changes_before; ++clear)
        Clear(device.Clears()[clear]);
      Draw(draw);
    }
    for (; clear < device.Clears().size(); ++clear) Clear(device.Clears()[clear]);
  }
  std::vector<std::string> lines;

 private:
  std::string Size(uint32_t w, uint32_t h) {
    if (w >= width_ && w % width_ == 0 && w / width_ * height_ == h) {
      multiples_.insert(w / width_);
      return "x";
    }
    return std::to_string(w) + "*" + std::to_string(h);
  }
  std::string Target(const gfx::Surface* target) {
    if (!target) return "none";
    const gfx::D3DSURFACE_DESC d = target->GetDesc();
    return Size(d.Width, d.Height);
  }
  void Clear(const gfx::RecordedClear& c) {
    std::ostringstream line;
    line << "clear " << c.flags << " " << c.color << " " << c.rects.size() << " "
         << Size(c.viewport.Width, c.viewport.Height);
    lines.push_back(line.str());
  }
  void Draw(const gfx::RecordedDraw& d) {
    const gfx::DeviceState& s = d.state;
    std::ostringstream line;
    line << "draw " << d.call.type << " " << d.call.primitive_count << " " << d.call.vertex_count << " "
         << d.call.stride << " " << d.indices.size() << " fvf " << s.fvf << " into " << Target(s.render_target.get())
         << " view " << Size(s.viewport.Width, s.viewport.Height) << " depth " << (s.depth_stencil != nullptr)
         << " program " << (s.shader ? std::hash<std::string>()(s.shader->FragmentMain()) : 0) << " states";
    for (uint32_t v : s.render) line << " " << v;
    for (int i = 0; i < gfx::kMaxTextureStages; ++i) {
      line << " | " << (s.textures[i] ? Size(s.textures[i]->Width(), s.textures[i]->Height()) : "-");
      for (uint32_t v : s.stage[i]) line << " " << v;
      for (uint32_t v : s.sampler[i]) line << " " << v;
    }
    if (bytes_)
      line << " bytes " << Hash(d.vertices.data(), d.vertices.size()) << " "
           << Hash(d.indices.data(), d.indices.size() * sizeof(uint16_t));
    lines.push_back(line.str());
  }

  static size_t Hash(const void* data, size_t size) {
    return std::hash<std::string_view>()(std::string_view(static_cast<const char*>(data), size));
  }

  uint32_t width_, height_;
  std::set<uint32_t>& multiples_;
  bool bytes_;
};

}  // namespace zor::test
