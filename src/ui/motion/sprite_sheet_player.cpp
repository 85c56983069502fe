#include "ui/motion/sprite_sheet_player.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/image.hpp"

namespace Tarkamon {

void SpriteSheetPlayer::Start() {
  if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (!image) image = GetComponent<engine::Image>();
  secondsPerFrame = frameRate > 0 ? 1 / frameRate : 0.1f;
  ApplyFlip();
  ShowFrame();
  if (playOnAwake) Play();
}

void SpriteSheetPlayer::Play(bool shouldLoop) {
  loop = shouldLoop;
  Play();
}

void SpriteSheetPlayer::Play() {
  index = 0;
  timer = 0;
  ShowFrame();
  const float delay = startDelayMax > startDelayMin
                          ? std::uniform_real_distribution<float>(startDelayMin, startDelayMax)(random)
                          : startDelayMin;
  delayed = delay > 0;
  delayTimer = delayed ? delay : 0;
  playing = true;
}

void SpriteSheetPlayer::Stop() {
  playing = false;
  delayed = false;
  delayTimer = 0;
}

void SpriteSheetPlayer::ShowFrame() {
  if (frames.empty() || index < 0 || index >= static_cast<int>(frames.size())) return;
  const engine::SpritePtr& frame = frames[static_cast<size_t>(index)];
  if (spriteRenderer) spriteRenderer->sprite = frame;
  if (image) image->sprite = frame;
}

void SpriteSheetPlayer::ApplyFlip() {
  lastFlip = flipX;
  if (spriteRenderer) spriteRenderer->flipX = flipX;
  if (image) {
    float& sx = image->GetNode()->transform.localScale.x;
    sx = std::abs(sx) * (flipX ? -1.f : 1.f);
  }
}

void SpriteSheetPlayer::Update() {
  if (flipX != lastFlip) ApplyFlip();
  if (!playing || frames.empty()) return;
  const float dt = engine::Time::DeltaTime();
  if (delayed) {
    delayTimer -= dt;
    if (delayTimer > 0) return;
    delayed = false;
  }
  timer += dt;
  while (playing && timer >= secondsPerFrame) {
    if (index + 1 < static_cast<int>(frames.size())) {
      ++index;
    } else if (loop) {
      index = 0;
    } else {
      playing = false;
      timer = 0;
      if (disableOnComplete) GetNode()->SetActive(false);
      return;
    }
    timer -= secondsPerFrame;
    ShowFrame();
  }
}

}  // namespace Tarkamon
