// The client playing by itself (tarkamon --autoplay), and the decisions behind it that end-to-end tests share:
// what a player would tap next on the screen as it is. Tutorial: skip it. Sign-in: as a guest. Menu: open reward
// packages, then play. Match:
// answer an open question with the first option still answerable, else, on the player's turn of a running match
// (started, not ended, intro gone), tap a tile marked
// attackable; at the end, open the review of the match's questions once (its cards into the log), close it, and go
// back to the menu. A shown error box is dismissed. Decisions read the screen (and whose
// turn it is), never screen code's inner state.
#pragma once

#include <string>

#include "engine/core/component.hpp"

namespace engine {
class Node;
}

namespace Tarkamon::app {

struct AutoplayMove {
  enum class Kind { Wait, TapInterface, TapWorld };
  Kind kind = Kind::Wait;
  engine::Node* target = nullptr;
  std::string why;  // for the log: "answer", "attack", "play", ...
};

// The next move on the screen as it is now.
AutoplayMove NextAutoplayMove();
// Whether an interface node is shown and, if it is a control, answers taps.
bool ShownAndTappable(const engine::Node* node);
// The first active node of that name in the active or persistent scene.
engine::Node* FindShown(const std::string& name);

// Makes one move every `pause` seconds of real time through the input queue, as a pointer would (a persistent
// component: it plays across scenes).
class Autoplayer : public engine::Component {
 public:
  double pause = 0.6;

 protected:
  void Update() override;

 private:
  double next = 0;
};

}  // namespace Tarkamon::app
