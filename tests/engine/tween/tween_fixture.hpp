// A fresh engine stepped in frames of 1/8 s (exact in binary, so timeline positions compare exactly) and a
// float to tween.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/time.hpp"
#include "engine/tween/tween.hpp"
#include "support/engine_harness.hpp"

namespace engine::tween {

class TweenTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.125;
  testing_support::EngineHarness h{kFrame};
  float value = 0;
  std::vector<std::string> events;

  auto Get() {
    return [this] { return value; };
  }
  auto Set() {
    return [this](float v) { value = v; };
  }
  Tween Linear(float end, float duration) { return To(Get(), Set(), end, duration).SetEase(Ease::Linear); }
  Callback Record(std::string name) {
    return [this, name] { events.push_back(name); };
  }
};

}  // namespace engine::tween
