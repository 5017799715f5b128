#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zor {

// 32-bit Mersenne Twister (MT19937) with the standard seeding of its 624
// words. Used only to shuffle noise permutation tables; all other random
// draws of the program go through core/random.h.
class MersenneTwister {
 public:
  explicit MersenneTwister(uint32_t seed);
  uint32_t Next();
  // Uniform in [0, bound) without modulo bias; bound must be at least 1.
  uint32_t Below(uint32_t bound);

 private:
  void Twist();
  static constexpr int kWords = 624;
  std::array<uint32_t, kWords> state_{};
  int index_ = kWords;
};

}  // namespace zor
