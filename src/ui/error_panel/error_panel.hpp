// The one modal message box of the game: a card with a message and a single action button, above everything in
// every scene (a persistent single instance, drawn in the persistent scene after the active one).
//
// - ShowError(message, buttonAction): writes the message, shows the card's object, fades the card in over 0.3 s and
//   scales it from 0.5 to 1 over 0.2 s with the view stack's jelly easing (exactly 1 at the end). With an action the
//   button's listeners become exactly [buttonAction, Close]; without one they stay as they are (at first only Close).
// - Close(): the card vanishes at once (opacity 0, scale 0.5) and its object is switched off 0.3 s later.
// Showing again replaces the text (and, with an action, the listeners) and replays the appearance, also while a
// close is still switching the card off. The button runs its listeners as they were at the tap.
//
// The look is the scene's: set panelCanvasGroup (the card), actionButton and errorText. A panel given none builds a
// standard card of its own (dimmed backdrop that takes every tap, rounded card, message, one button) the first
// time it is needed. Every message is also logged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/single_instance.hpp"
#include "engine/tween/tween.hpp"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace Tarkamon {

class ErrorPanel : public engine::PersistentSingleton<ErrorPanel> {
 public:
  engine::CanvasGroup* panelCanvasGroup = nullptr;
  engine::Button* actionButton = nullptr;
  engine::Text* errorText = nullptr;

  void ShowError(const std::string& message, std::function<void()> buttonAction = {});
  void Close();

  // --- What the card shows (read by tests and the view) ---------------------------------------------------------
  bool IsShown() const { return shown; }
  const std::string& Message() const { return message; }
  float Opacity() const;
  float Scale() const;
  size_t ButtonListenerCount() const { return buttonListeners.size(); }
  // What a tap on the card's button does: its listeners in order.
  void PressButton();
  // Whether the card's object is switched on (it stays on for 0.3 s after Close).
  bool CardObjectActive() const;

 protected:
  void OnAwake() override;
  void Start() override;

 private:
  void EnsureCard();
  void BuildDefaultCard();
  void StopCardTweens();

  bool shown = false;
  bool cardReady = false;
  std::string message;
  std::vector<std::function<void()>> buttonListeners;
  engine::tween::Tween fade, grow;
};

}  // namespace Tarkamon
