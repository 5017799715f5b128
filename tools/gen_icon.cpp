// Build tool: draws the program icon (a soft sun over a dusk gradient) as a PNG.
//   gen_icon OUT.png
#include <cmath>
#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  constexpr int kSize = 32;
  std::vector<uint8_t> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float t = static_cast<float>(y) / (kSize - 1);
      const float dx = x - 16.0f, dy = y - 13.0f;
      const float sun = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 9.0f);
      uint8_t* p = &px[(y * kSize + x) * 4];
      p[0] = static_cast<uint8_t>(std::fmin(255.0f, 40 + 150 * t + 255 * sun));
      p[1] = static_cast<uint8_t>(std::fmin(255.0f, 30 + 60 * t + 200 * sun));
      p[2] = static_cast<uint8_t>(std::fmin(255.0f, 110 - 60 * t + 80 * sun));
      p[3] = 255;
    }
  return stbi_write_png(argv[1], kSize, kSize, 4, px.data(), kSize * 4) ? 0 : 1;
}
