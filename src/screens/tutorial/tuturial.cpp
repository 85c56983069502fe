/*
 * Runs a chain of clips, each with an optional mascot bubble and tap target. PartStart starts a
 * part, which can end in two ways here: OnvideoEnd moves on by itself if autoNext is set, while
 * TAvatar, after the last line of its group, calls WaitPlayer, which shows the tap target or goes
 * on. Both routes lead to GoNext, which starts the next part or stores the flag and changes scene.
 */
#include "screens/tutorial/tuturial.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/text.hpp"
#include "engine/video/video_player.hpp"
#include "screens/tutorial/tuturial_manager.hpp"
#include "services/feedback/feedback.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"

namespace Tarkamon {

// --- Tuturial

void Tuturial::Start() {
  if (rawImage) engine::tween::Scale(rawImage->GetNode(), 0.7f, 1);
  if (videoPlayer) videoEnded = videoPlayer->loopPointReached.Connect(this, &Tuturial::OnvideoEnd);
  GoNext();
}

void Tuturial::GoNext() {
  if (ended) return;
  if (touchPoint) touchPoint->SetActive(false);
  // The cast keeps the arithmetic signed: with no parts the limit is -1 and the walkthrough ends
  // at once, where an unsigned size would wrap round. With four parts, index runs 1, 2, 3 and the
  // next call ends it.
  if (index < static_cast<int>(tParts.size()) - 1) {
    PartStart();
    return;
  }
  // Set first, so that late video or bubble events do nothing.
  ended = true;
  if (videoPlayer) videoPlayer->Stop();
  engine::settings::Current().SetInt(TuturialManager::kFlagKey, 1);
  engine::log::Info("[Tutorial] Video walkthrough finished");
  flow::GoAsync(flow::AfterTutorial(), true);
}

void Tuturial::PartStart() {
  ++index;
  const Parts& part = tParts[index];
  if (!part.audioName.empty()) feedback::PlaySound(part.audioName);
  if (part.isAvatar && avatar) avatar->Play();
  if (videoPlayer) {
    videoPlayer->clip = part.clip;
    videoPlayer->Play();
  }
  if (touchPoint) {
    touchPoint->transform.localPosition = {part.targetPos.x, part.targetPos.y, 0};
    touchPoint->SetActive(part.isTouch);
  }
}

void Tuturial::OnvideoEnd(engine::video::VideoPlayer*) {
  if (ended || index < 0 || index >= static_cast<int>(tParts.size())) return;
  if (tParts[index].autoNext) GoNext();
}

void Tuturial::WaitPlayer() {
  if (ended || index < 0 || index >= static_cast<int>(tParts.size())) return;
  if (!tParts[index].isTouch)
    GoNext();
  else if (touchPoint)
    touchPoint->SetActive(true);
}

// --- TAvatar

void TAvatar::Start() {
  // Play may run before this Start; placed then keeps the bubble from being sent back to x = 1500.
  if (!placed) GetNode()->transform.localPosition = {1500, -75, 0};
}

void TAvatar::Play() {
  if (currentIndex >= static_cast<int>(parts.size())) return;
  placed = true;
  if (canvasGroup) canvasGroup->alpha = 0;
  engine::Node* node = GetNode();
  node->transform.localPosition = {500, -500, 0};
  node->transform.localRotationZ = -25;
  node->SetActive(true);
  Clicked();
}

void TAvatar::Update() {
  if (engine::Input::GetMouseButtonDown(engine::mouse::kLeft)) {
    Clicked();
    feedback::PlaySound("SFX_Click_2");
  }
}

void TAvatar::Clicked() {
  engine::Node* node = GetNode();
  if (canvasGroup) engine::tween::Fade(canvasGroup, 1, 0.4f);
  engine::tween::LocalRotate(node, 0, 0.3f);
  engine::tween::LocalMove(node, {200, -75, 0}, 0.3f);
  if (currentIndex < 0 || currentIndex >= static_cast<int>(parts.size())) {
    node->SetActive(false);
    return;
  }
  AvatarParts& group = parts[currentIndex];
  // With two lines, Play shows the first, one click the second, and the next click lands here: the
  // group is done and the following Play uses the next group.
  if (group.index >= static_cast<int>(group.parts.size())) {
    ++currentIndex;
    // Hidden before the walkthrough moves on: the next part may show the bubble again at once.
    node->SetActive(false);
    if (tuturial) tuturial->WaitPlayer();
    return;
  }
  const PartSetop& line = group.parts[group.index];
  if (avatarImage) avatarImage->sprite = line.avatarSprite;
  if (text) text->SetText(line.textMassage);
  ++group.index;
}

}  // namespace Tarkamon
