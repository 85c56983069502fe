// The mock match of the walkthrough, built from the theme so it reads like a real match: the players bar (two
// sides, the game clock, the turn number and the two turn markers), the turn timer, a map of hex tiles in the
// player / opponent / neutral colours with castles and gold, a question card with its options, the hint and the
// removal, and the two tap targets. Objects that the steps show and hide are registered by name in `objects`.
#pragma once

#include <map>
#include <string>

#include "engine/core/math.hpp"

namespace engine {
class Node;
class Image;
class Text;
class Button;
}  // namespace engine

namespace Tarkamon::tutorial {

struct MockMatch {
  engine::Node* root = nullptr;
  engine::Image* topImage = nullptr;
  engine::Text* remainingTimeText = nullptr;
  engine::Text* roundNumberText = nullptr;
  engine::Node* roundActivePoint = nullptr;
  engine::Image* roundTimeFillImage = nullptr;
  engine::Node* map = nullptr;
  engine::Button* touchRect = nullptr;  // under MapTarget / Pulse
  engine::Button* uiTouchRect = nullptr;
  std::map<std::string, engine::Node*> objects;
};

// Where the map's origin sits, from the screen's centre (reference units).
inline constexpr engine::Vec2 kMapOffset{0, 0};
// The centre of tile (column, row) in the map's space; row 0 is the top row, odd rows are shifted right.
engine::Vec2 TileCentre(int column, int row);

MockMatch BuildMockMatch(engine::Node* canvas);

}  // namespace Tarkamon::tutorial
