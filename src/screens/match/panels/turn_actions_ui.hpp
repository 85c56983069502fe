// The row of action icons of the players bar: one icon per attack of a turn, active while the action is still
// available and spent (faded to 0.3) once used. The row is shown only on the local player's turn.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class Image;
}

namespace Tarkamon::scene {

class TurnActionsUI : public engine::Component {
 public:
  std::vector<engine::Image*> actionIcons;
  engine::SpritePtr activeSprite;
  engine::SpritePtr inactiveSprite;
  float animDuration = 0.2f;
  int currentActions = 0;

  // Reads GameState.TurnActionsLeft and shows it at once.
  void UpdateTurnActions();
  void UpdateInstant(int actionsLeft);
  void UpdateAnimated(int actionsLeft);
  void SetVisible(bool isVisible);
};

}  // namespace Tarkamon::scene
