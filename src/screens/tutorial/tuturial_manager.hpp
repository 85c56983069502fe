// The scripted walkthrough: a mock match screen narrated by the mascot Mirzolan. Each step (Mirzolan) appears
// after its delay with its lines (TuturialPart), passed press by press behind a short press lock, and may end
// with a tap target on the map (touchRect) or on the interface (uiTouchRect). The target shows already with the
// step's last line (the line that names it), and the first tap on it both ends the line and acts; a press elsewhere
// ends the line as before and leaves the target waiting. Lines that wait for a press anywhere show a "tap to
// continue" cue. After the last step the tutorial
// flag "Tuturial" = 1 is stored, the device is registered as a guest and the scene "Loading" opens.
//
// The scene builder sets every field; the steps come from data (see walkthrough_data.hpp).
#pragma once

#include <string>
#include <vector>

#include "engine/async/routine.hpp"
#include "engine/async/task.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class Node;
class Image;
class Text;
class Button;
class CanvasGroup;
}  // namespace engine

namespace Tarkamon {

class TuturialPart {
 public:
  engine::SpritePtr sprite;
  std::string massage;
  std::string clipName;
  std::vector<engine::Node*> avtiveAction, deactiveAction;

  void StartAction();
};

class Mirzolan {
 public:
  std::string partName;
  bool isUiTouch = false;
  bool useTouch = false;
  float delay = 0;
  int turnNumber = 1;
  std::string clipName;
  bool addTurn = false;
  bool isOponnent = false;
  engine::Vec2 targetTouchPos;
  engine::Vec2 targetTouchSize;  // interface target only; zero keeps its size
  std::vector<engine::Node*> avtiveAction, deactiveAction, avtiveEndAction, deactiveEndAction;
  std::vector<TuturialPart> mirzolanPart;

  void StartAction();
  void StartEndAction();
};

class TuturialManager : public engine::Component {
 public:
  static constexpr const char* kFlagKey = "Tuturial";

  int currentTuturialPart = 0;
  float touchDelay = 0.5f;
  int roundNumber = 1;
  float gameTime = 300;
  engine::Text* remainingTimeText = nullptr;
  engine::Text* roundNumberText = nullptr;
  engine::Node* roundActivePoint = nullptr;
  engine::Image* roundTimeFillImage = nullptr;
  engine::Image* avatarTimeFillImage = nullptr;
  int maxTimePerTurn = 30;
  engine::Image* topImage = nullptr;
  engine::Color playerColor, oponnentColor;
  engine::Button* touchRect = nullptr;
  engine::Button* uiTouchRect = nullptr;
  engine::Node* avatar = nullptr;
  engine::Image* mirzolanImage = nullptr;
  engine::Text* mirzolanMassage = nullptr;
  // "Tap to continue": shown while the line on screen waits for a press anywhere.
  engine::Node* continueCue = nullptr;
  std::vector<Mirzolan> mirzolans;
  // Shown while the walkthrough hands over to "Loading" (the guest registration may take a few seconds).
  engine::Node* finishingNotice = nullptr;
  // Presses on these active nodes (the skip button, its confirmation) are not presses of the walkthrough.
  std::vector<engine::Node*> pressExclusions;

  void ShowMirzolan();
  void NexMirzolanMassage();
  void HideMirzolan();
  void ChangeActiveRound(int round);
  void SetTimer();
  // Ends the walkthrough as its last step does (the skip button).
  void Finish();

  // Run-time state, readable by tests and the skip button.
  bool TimeActive() const { return timeActice; }
  bool CanTouch() const { return canTouch; }
  bool IsAvatar() const { return isAvatar; }
  bool Ended() const { return ended; }
  float CurrentTouchTime() const { return CurrentTouchTimeValue; }
  float CurrentTimePerTurn() const { return currentTimePerTurn; }
  int CurrentTuturialTouch() const { return currentTuturialTouch; }
  // The tap target waiting for its tap now (touchRect's grandparent or uiTouchRect's node), or null.
  engine::Node* ActiveTarget() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Task<void> ShowMirzolanByDelay();
  static engine::Task<void> registerGuest();
  engine::Node* MapTarget() const;
  void HideTargets();
  void ShowTarget(const Mirzolan& step);
  bool Excluded(engine::Vec2 screen) const;
  // The step's lines are over once its target is tapped, even while its last line still shows.
  void OnTargetTapped();
  bool OnShownTarget(engine::Vec2 screen) const;
  void UpdateCue();

  bool timeActice = false;
  bool canTouch = true;
  float CurrentTouchTimeValue = 0;
  float currentTimePerTurn = 0;
  bool isAvatar = false;
  int currentTuturialTouch = 0;
  bool ended = false;
  engine::CanvasGroup* avatarGroup = nullptr;
  engine::RoutineHandle stepRoutine;
};

}  // namespace Tarkamon
