// Frame animation on a world sprite and/or an interface image (found on the object when unset): frameRate frames a
// second (0.1 s a frame when frameRate ≤ 0), looping or not; at the end of a non-looping run it stops and, with
// disableOnComplete, switches its object off. Play waits a start delay drawn from [startDelayMin, startDelayMax]
// when that is above 0. flipX mirrors the sprite (renderer flip; image: the sign of its x scale).
#pragma once

#include <random>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class SpriteRenderer;
class Image;
}  // namespace engine

namespace Tarkamon {

class SpriteSheetPlayer : public engine::Component {
 public:
  std::vector<engine::SpritePtr> frames;
  engine::SpriteRenderer* spriteRenderer = nullptr;
  engine::Image* image = nullptr;
  float frameRate = 12;
  bool flipX = false;
  bool loop = true;
  bool disableOnComplete = false;
  bool playOnAwake = false;
  float startDelayMin = 0;
  float startDelayMax = 0;

  void Play();
  void Play(bool shouldLoop);
  void Stop();
  bool IsPlaying() const { return playing; }
  int Index() const { return index; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowFrame();
  void ApplyFlip();

  int index = 0;
  float timer = 0;
  float secondsPerFrame = 1.f / 12;
  bool lastFlip = false;
  bool playing = false;
  float delayTimer = 0;
  bool delayed = false;
  std::mt19937 random{std::random_device{}()};
};

}  // namespace Tarkamon
