// The face-to-face introduction of a fresh match (a full view): both names, flags on their bases and overall
// scores fade in, the "fight" line grows, the fight badge pops at 3 s, the sides fade out, and at about 4.2 s
// Ready() tells the server the client is ready and opens the players bar, which replaces this view.
#pragma once

#include "engine/core/node.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace Tarkamon::scene {

class Game_IntroPanel : public UiView {
 public:
  engine::Text* playerNameTMP = nullptr;
  engine::Text* oponnentNameTMP = nullptr;
  engine::Text* playerScoreTMP = nullptr;
  engine::Text* oponnentScoreTMP = nullptr;
  engine::Node* fightImage = nullptr;
  engine::Node* fightLine = nullptr;
  engine::Node* playerFlagPoint = nullptr;
  engine::Node* playerFlagBasePoint = nullptr;
  engine::Node* opponentFlagPoint = nullptr;
  engine::Node* opponentFlagBasePoint = nullptr;
  engine::CanvasGroup* playerPanel = nullptr;
  engine::CanvasGroup* oponnentPanel = nullptr;
  engine::CanvasGroup* fightPanel = nullptr;

  void Intro();
  void Ready();

  bool ReadySent() const { return readySent; }

 private:
  bool readySent = false;
};

}  // namespace Tarkamon::scene
