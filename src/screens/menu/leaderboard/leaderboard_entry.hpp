// One row of the leaderboard: name, score, rank and a picture (the rank badge, or the player's mark), and the row's
// button, which opens the profile card of the row's player.
#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class Node;
class Text;
class Image;
class Button;
}  // namespace engine

namespace Tarkamon {

class LeaderboardEntry : public engine::Component {
 public:
  // Shown for a player without a name.
  static constexpr const char* kNoName = "بازیکن بی‌نام";

  engine::Text* DisplayName = nullptr;
  engine::Text* Score = nullptr;
  engine::Text* Rank = nullptr;
  engine::Image* profileImage = nullptr;
  engine::Button* openProfileButton = nullptr;

  void LoadEntry(const std::string& userId, const std::string& displayName, int score, int rank,
                 engine::SpritePtr rankSprite, bool isPlayer, engine::SpritePtr profile);

  const std::string& UserId() const { return userId; }

 private:
  std::string userId;
};

// Builds a row's nodes under `row` (a stretched rectangle) and the component that fills them.
LeaderboardEntry* MakeLeaderboardRow(engine::Node* row, bool highlighted);

}  // namespace Tarkamon
