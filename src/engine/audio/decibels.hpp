// Linear volume ↔ decibels, with −80 dB as silence (a linear 0 never becomes minus infinity).
#pragma once

#include <algorithm>
#include <cmath>

namespace engine::audio {

inline constexpr float kSilentDecibels = -80.0f;
inline constexpr float kMinimumLinear = 0.0001f;  // 20 × log10(0.0001) = −80 dB

inline float LinearToDecibels(float linear) { return 20.0f * std::log10(std::max(linear, kMinimumLinear)); }
// −80 dB and below are silence.
inline float DecibelsToLinear(float db) { return db <= kSilentDecibels ? 0.0f : std::pow(10.0f, db / 20.0f); }

}  // namespace engine::audio
