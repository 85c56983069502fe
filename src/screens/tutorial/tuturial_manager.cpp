/*
 * Drives a scripted sequence in which each step waits out a delay, shows its lines and moves on by
 * a press or a tap. ShowMirzolan starts a step and its delay coroutine, which puts up the first
 * line through NexMirzolanMassage; presses seen in Update call the same method until the lines run
 * out. HideMirzolan then either leaves a target up for OnTargetTapped or starts the next step
 * itself. The methods share currentTuturialPart, the step's index, and currentTuturialTouch, the
 * number of its lines already shown. Once Finish has set ended, later calls that would advance the
 * script return early.
 */
#include "screens/tutorial/tuturial_manager.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/analytics/primary_service.hpp"
#include "engine/async/waits.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/device/device_id.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/time/time.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/api/auth_event_api.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "services/feedback/feedback.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "ui/numbers/persian_text_utility.hpp"

namespace Tarkamon {
namespace {

// Presses are not counted during opponent steps up to this index: the opponent "plays" them on its own.
constexpr int kLastGuardedStep = 19;

// The hide list is applied after the show list, so a node named in both ends up inactive. Null
// entries are skipped.
void Apply(const std::vector<engine::Node*>& show, const std::vector<engine::Node*>& hide) {
  for (engine::Node* n : show)
    if (n) n->SetActive(true);
  for (engine::Node* n : hide)
    if (n) n->SetActive(false);
}

void QueueHoverText(const std::string& id) { feedback::ShowHoverText(id); }

bool PrimaryPressed() {
  if (engine::Input::GetMouseButtonDown(engine::mouse::kLeft)) return true;
  return engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
}

}  // namespace

void TuturialPart::StartAction() { Apply(avtiveAction, deactiveAction); }
void Mirzolan::StartAction() { Apply(avtiveAction, deactiveAction); }
void Mirzolan::StartEndAction() { Apply(avtiveEndAction, deactiveEndAction); }

void TuturialManager::Start() {
  feedback::PlaySound("SFX_StartWar_2");
  if (avatar) avatarGroup = avatar->GetComponent<engine::CanvasGroup>();
  if (touchRect) touchRect->onClick.AddListener([this] { OnTargetTapped(); });
  if (uiTouchRect) uiTouchRect->onClick.AddListener([this] { OnTargetTapped(); });
  if (roundNumberText) roundNumberText->SetText(PersianTextUtility::ToPersianNumbers(std::to_string(roundNumber)));
  timeActice = true;
  CurrentTouchTimeValue = 0;
  currentTimePerTurn = static_cast<float>(maxTimePerTurn);
  QueueHoverText("player_turn");
  ShowMirzolan();
}

// Begins the step at currentTuturialPart, so callers move the index first. An index outside the
// list means the script is over, and an empty list therefore finishes on the first call. The alpha
// and tilt set here are the start values for the fade and rotation in ShowMirzolanByDelay.
void TuturialManager::ShowMirzolan() {
  if (ended) return;
  if (avatarGroup) avatarGroup->alpha = 0;
  if (mirzolanImage) mirzolanImage->GetNode()->transform.localRotationZ = -10;
  if (currentTuturialPart < 0 || currentTuturialPart >= static_cast<int>(mirzolans.size())) {
    Finish();
    return;
  }
  engine::analytics::PrimaryService::Instance().DesignEvent(
      fmt::format("Tutorial:Intro:Step_{}", currentTuturialPart + 1));
  stepRoutine = engine::StartRoutine(this, ShowMirzolanByDelay());
}

// Both clocks run while the delay passes and stand still once the bubble is up. They stay stopped
// while a target waits for its tap, until the next step sets timeActice again.
engine::Task<void> TuturialManager::ShowMirzolanByDelay() {
  const int index = currentTuturialPart;
  currentTuturialTouch = 0;
  HideTargets();
  timeActice = true;
  isAvatar = true;
  if (avatarGroup) engine::tween::Fade(avatarGroup, 1, 1);
  if (mirzolanImage) engine::tween::LocalRotate(mirzolanImage->GetNode(), 0, 0.3f);
  const Mirzolan& step = mirzolans[index];
  if (step.addTurn) {
    ++roundNumber;
    currentTimePerTurn = static_cast<float>(maxTimePerTurn);
    if (!step.isOponnent) QueueHoverText("player_turn");
  }
  if (roundNumberText) roundNumberText->SetText(PersianTextUtility::ToPersianNumbers(std::to_string(roundNumber)));
  if (topImage) engine::tween::ColorTo(topImage, step.isOponnent ? oponnentColor : playerColor, 0.5f);
  ChangeActiveRound(step.turnNumber);

  co_await engine::WaitSeconds(step.delay);

  // Time has passed, so the step may have changed or Finish may have run; going on would show a
  // line of the wrong step or reopen the bubble.
  if (index != currentTuturialPart || ended) co_return;
  Mirzolan& now = mirzolans[index];
  if (!now.clipName.empty()) feedback::PlaySound(now.clipName);
  timeActice = false;
  if (avatar) avatar->SetActive(true);
  now.StartAction();
  NexMirzolanMassage();
}

void TuturialManager::NexMirzolanMassage() {
  if (ended || currentTuturialPart < 0 || currentTuturialPart >= static_cast<int>(mirzolans.size())) return;
  Mirzolan& step = mirzolans[currentTuturialPart];
  if (currentTuturialTouch >= static_cast<int>(step.mirzolanPart.size())) {
    step.StartEndAction();
    HideMirzolan();
    return;
  }
  TuturialPart& line = step.mirzolanPart[currentTuturialTouch];
  line.StartAction();
  if (mirzolanImage) mirzolanImage->sprite = line.sprite;
  if (mirzolanMassage) mirzolanMassage->SetText(line.massage);
  if (!line.clipName.empty()) feedback::PlaySound(line.clipName);
  ++currentTuturialTouch;
  // The last line of a step with a target names it: the target is there to be tapped while the line is read.
  if (step.useTouch && currentTuturialTouch == static_cast<int>(step.mirzolanPart.size())) ShowTarget(step);
  UpdateCue();
}

// The index must go up once per step. With the bubble up on step 3, this method moves it to 4; if
// a press elsewhere closed the bubble first, HideMirzolan has already moved it to 4 and isAvatar
// is false, so only ShowMirzolan runs.
void TuturialManager::OnTargetTapped() {
  if (ended) return;
  if (isAvatar && currentTuturialPart >= 0 && currentTuturialPart < static_cast<int>(mirzolans.size())) {
    // Tapped while its line still shows: the line ends here, and the tap goes on to act as the target's tap.
    Mirzolan& step = mirzolans[currentTuturialPart];
    step.StartEndAction();
    if (avatar) avatar->SetActive(false);
    isAvatar = false;
    ++currentTuturialPart;
    UpdateCue();
  }
  ShowMirzolan();
}

bool TuturialManager::OnShownTarget(engine::Vec2 screen) const {
  for (const engine::Button* button : {touchRect, uiTouchRect})
    if (button && button->GetNode()->ActiveInHierarchy())
      if (auto* rect = button->GetNode()->GetComponent<engine::RectTransform>();
          rect && rect->WorldRect().Contains(screen))
        return true;
  return false;
}

void TuturialManager::UpdateCue() {
  if (!continueCue) return;
  bool waits =
      isAvatar && !ended && currentTuturialPart >= 0 && currentTuturialPart < static_cast<int>(mirzolans.size());
  if (waits) {
    const Mirzolan& step = mirzolans[currentTuturialPart];
    const bool namesTarget = step.useTouch && currentTuturialTouch >= static_cast<int>(step.mirzolanPart.size());
    // Mirrors the check in Update that drops these presses; a cue here would ask for a press that
    // has no effect.
    const bool pressesIgnored = currentTuturialPart <= kLastGuardedStep && step.isOponnent;
    waits = currentTuturialTouch > 0 && !namesTarget && !pressesIgnored;
  }
  continueCue->SetActive(waits);
}

// Needs a valid currentTuturialPart, as the step is read without a range check. The index moves on
// in both branches, so while a target waits it already names the next step.
void TuturialManager::HideMirzolan() {
  if (avatar) avatar->SetActive(false);
  isAvatar = false;
  UpdateCue();
  const Mirzolan& step = mirzolans[currentTuturialPart];
  if (step.useTouch) {
    // Usually the target is up since the last line; a step with useTouch but no lines never
    // reached that point and gets its target here.
    ShowTarget(step);
    ++currentTuturialPart;
  } else {
    HideTargets();
    ++currentTuturialPart;
    ShowMirzolan();
  }
}

// The map target is shown, hidden and moved as a whole through the button's grandparent; without
// one, the button's own node stands in.
engine::Node* TuturialManager::MapTarget() const {
  if (!touchRect) return nullptr;
  engine::Node* parent = touchRect->GetNode()->Parent();
  return parent && parent->Parent() ? parent->Parent() : touchRect->GetNode();
}

void TuturialManager::HideTargets() {
  if (uiTouchRect) uiTouchRect->GetNode()->SetActive(false);
  if (engine::Node* target = MapTarget()) target->SetActive(false);
}

// The node is placed before it is activated, so it does not appear at an earlier step's spot. A
// size with either side at 0 or below is not applied.
void TuturialManager::ShowTarget(const Mirzolan& step) {
  if (step.isUiTouch) {
    if (!uiTouchRect) return;
    engine::Node* node = uiTouchRect->GetNode();
    if (auto* rect = node->GetComponent<engine::RectTransform>()) {
      rect->SetAnchoredPosition(step.targetTouchPos);
      if (step.targetTouchSize.x > 0 && step.targetTouchSize.y > 0) rect->SetSize(step.targetTouchSize);
    } else
      node->transform.localPosition = {step.targetTouchPos.x, step.targetTouchPos.y, 0};
    node->SetActive(true);
  } else if (engine::Node* target = MapTarget()) {
    target->transform.localPosition = {step.targetTouchPos.x, step.targetTouchPos.y, 0};
    target->SetActive(true);
  }
}

engine::Node* TuturialManager::ActiveTarget() const {
  if (uiTouchRect && uiTouchRect->GetNode()->ActiveInHierarchy()) return uiTouchRect->GetNode();
  engine::Node* map = MapTarget();
  return map && map->ActiveInHierarchy() ? map : nullptr;
}

// The children are switched off first, so a value other than 0 or 1 leaves them all dark. 1 lights
// the first child and 0 the first two.
void TuturialManager::ChangeActiveRound(int round) {
  if (!roundActivePoint) return;
  for (size_t i = 0; i < roundActivePoint->ChildCount(); ++i) roundActivePoint->GetChild(i)->SetActive(false);
  auto show = [&](size_t i) {
    if (engine::Node* child = roundActivePoint->GetChild(i)) child->SetActive(true);
  };
  if (round == 1) {
    show(0);
  } else if (round == 0) {
    show(0);
    show(1);
  }
}

// Turns the clocks into text and fill: a gameTime of 125.4 reads 2:05 in Persian digits, and 15 of
// 30 seconds left fills half the turn image.
void TuturialManager::SetTimer() {
  // A clock that ran past zero reads 0:00 rather than a negative time.
  const float shown = std::max(0.f, gameTime);
  const int minutes = static_cast<int>(std::floor(shown / 60));
  const int seconds = static_cast<int>(std::floor(std::fmod(shown, 60.f)));
  if (remainingTimeText)
    remainingTimeText->SetText(PersianTextUtility::ToPersianNumbers(fmt::format("{}:{:02}", minutes, seconds)));
  if (roundTimeFillImage && maxTimePerTurn > 0)
    roundTimeFillImage->fillAmount = std::clamp(currentTimePerTurn / maxTimePerTurn, 0.f, 1.f);
  if (currentTimePerTurn <= 0) currentTimePerTurn = static_cast<float>(maxTimePerTurn);
}

// A press that is excluded, lands on a shown target or falls in an early opponent step returns
// before the press lock is taken and the click sound plays.
void TuturialManager::Update() {
  if (ended) return;
  const float dt = engine::Time::DeltaTime();
  if (timeActice) {
    gameTime -= dt;
    currentTimePerTurn -= dt;
  }
  SetTimer();
  // While locked, frame times add up to touchDelay. At 0.5 with frames of 0.2 the sums are 0.2,
  // 0.4 and 0.6, so the third frame unlocks, and a press in that same frame counts.
  if (!canTouch) {
    CurrentTouchTimeValue += dt;
    if (avatarTimeFillImage)
      avatarTimeFillImage->fillAmount = touchDelay > 0 ? std::clamp(CurrentTouchTimeValue / touchDelay, 0.f, 1.f) : 1;
    if (CurrentTouchTimeValue >= touchDelay) {
      CurrentTouchTimeValue = 0;
      canTouch = true;
    }
  }
  if (!canTouch || !PrimaryPressed() || Excluded(engine::Input::MousePosition())) return;
  // A press on the target shown beside its line is the target's own tap (its click ends the line and acts).
  if (OnShownTarget(engine::Input::MousePosition())) return;
  const int count = static_cast<int>(mirzolans.size());
  if (currentTuturialPart <= kLastGuardedStep && currentTuturialPart >= 0 && currentTuturialPart < count &&
      mirzolans[currentTuturialPart].isOponnent)
    return;
  canTouch = false;
  feedback::PlaySound("SFX_Click_2");
  // Lines move on only while the bubble shows them: a press during a step's delay must not skip its first line.
  if (isAvatar && avatar && avatar->ActiveSelf()) NexMirzolanMassage();
}

bool TuturialManager::Excluded(engine::Vec2 screen) const {
  for (engine::Node* n : pressExclusions)
    if (n && n->ActiveInHierarchy())
      if (auto* rect = n->GetComponent<engine::RectTransform>(); rect && rect->WorldRect().Contains(screen))
        return true;
  return false;
}

// Reached from ShowMirzolan when the steps run out and also callable from outside; the ended flag
// makes a second call do nothing, so the registration and the scene change start once.
void TuturialManager::Finish() {
  if (ended) return;
  ended = true;
  stepRoutine.Stop();
  isAvatar = false;
  timeActice = false;
  HideTargets();
  if (avatar) avatar->SetActive(false);
  for (engine::Node* n : pressExclusions)
    if (n) n->SetActive(false);
  if (finishingNotice) finishingNotice->SetActive(true);
  engine::settings::Current().SetInt(kFlagKey, 1);
  engine::log::Info("[Tutorial] Walkthrough finished; registering the device as a guest");
  auto load = flow::GoAsync(flow::AfterTutorial(), false);
  // "Loading" starts the session from the stored token, so it opens once the registration has ended either way.
  engine::Spawn(
      [load]() -> engine::Task<void> {
        co_await registerGuest();
        if (load) load->SetAllowSceneActivation(true);
      },
      "tutorial guest registration");
}

// A std::exception is logged and not passed on, so the spawned task still goes on to open the
// scene after a failure. The token is set only on success, and before the scene is let through.
engine::Task<void> TuturialManager::registerGuest() {
  try {
    std::string token = co_await AuthEventAPI::RegisterAsGuest(engine::device::UniqueIdentifier());
    TarkamonClient::SetToken(std::move(token));
    engine::log::Info("[Tutorial] Registered as a guest");
  } catch (const std::exception& e) {
    engine::log::Error("[Tutorial] Guest registration failed: {}", e.what());
  }
}

}  // namespace Tarkamon
