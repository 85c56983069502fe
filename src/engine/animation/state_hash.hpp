// The name-to-hash function of animation states and parameters: 32-bit FNV-1a of the UTF-8 name.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine::animation {

constexpr int StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

}  // namespace engine::animation
