// A small deterministic random source (splitmix64) for shakes: the same seed gives the same shake on every
// machine and every run, which std::uniform_real_distribution does not promise.
#pragma once

#include <cstdint>

namespace engine::tween {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x7A4B3C2D1E0F9A8BULL) : state(seed) {}
  void Seed(std::uint64_t seed) { state = seed; }

  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float Unit() { return float(Next() >> 40) * (1.0f / 16777216.0f); }
  // Uniform in [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint64_t state;
};

}  // namespace engine::tween
