/*
 * Shakes a node with a routine that writes a new noise offset each frame; a new trigger stops the
 * running routine before starting its own.
 */
#include "screens/match/camera/camera_shake.hpp"

#include <algorithm>

#include "engine/async/waits.hpp"
#include "engine/core/node.hpp"
#include "engine/device/perlin.hpp"
#include "engine/time/time.hpp"

namespace Tarkamon {

void CameraShake::TriggerShakeUI(float duration, float magnitude, float frequency) {
  engine::StopRoutine(shaking);
  shaking = engine::StartRoutine(this, ShakeUI(duration, magnitude, frequency));
}

engine::Task<void> CameraShake::ShakeUI(float duration, float magnitude, float frequency) {
  engine::Node* node = GetNode();
  const engine::Vec3 original = node->transform.localPosition;
  float elapsed = 0;
  std::uniform_real_distribution<float> seed(0, 100);
  // Separate seeds give x and y different noise, so the node does not just slide along a diagonal.
  const float seedX = seed(random), seedY = seed(random);
  while (elapsed < duration) {
    elapsed += engine::Time::DeltaTime();
    // The last step can overshoot, such as 0.51 s of 0.5, so the ratio is clamped to 1.
    const float c = shakeCurve.Evaluate(std::clamp(duration > 0 ? elapsed / duration : 1.f, 0.f, 1.f));
    const float t = static_cast<float>(engine::Time::TimeSeconds()) * frequency;
    const float nx = engine::device::PerlinNoise(seedX, t), ny = engine::device::PerlinNoise(seedY, t);
    // 2n - 1 maps noise from 0…1 to -1…1: 0.75 with c 0.5 and magnitude 10 gives 2.5.
    node->transform.localPosition = {c * magnitude * (2 * nx - 1), c * magnitude * (2 * ny - 1), original.z};
    co_await engine::NextFrame();
  }
  node->transform.localPosition = original;
}

}  // namespace Tarkamon
