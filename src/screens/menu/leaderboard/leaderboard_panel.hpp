// The leaderboard page: the player's own row on top, the top players below (a virtualised list: only the rows in
// view exist, and they are reused while it scrolls), rank badges for the first twenty places, and a second tab
// with the league tiers. Every time the panel is enabled it fetches the leaderboard and rebuilds the list; a
// failed fetch keeps what is shown.
#pragma once

#include <string>

#include "engine/async/routine.hpp"
#include "engine/render/texture.hpp"
#include "protocol/records/leaderboard_records.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Node;
class Button;
class Image;
}  // namespace engine

namespace Tarkamon {

class AnimatedScrollManager;
class LeaderboardEntry;
class VirtualList;

class LeaderboardPanel : public UiView {
 public:
  engine::Button* leagueButton = nullptr;
  engine::Button* rewardsButton = nullptr;
  engine::Image* leagueImage = nullptr;
  engine::Image* rewardsImage = nullptr;
  engine::Node* leaguePanel = nullptr;
  engine::Node* rewardsPanel = nullptr;
  AnimatedScrollManager* leagueScrollManager = nullptr;
  AnimatedScrollManager* rewardsScrollManager = nullptr;
  LeaderboardEntry* playerEntry = nullptr;
  engine::Node* content = nullptr;
  VirtualList* list = nullptr;  // lays out the rows of `content`
  engine::SpritePtr rankGoldSprite, rankSilverSprite, rankBronzeSprite, prifileSprite, ONSprite, OFFSprite;

  static constexpr float kRowHeight = 150;

  engine::RoutineHandle GetLeaderboard();
  void LoadEntries(const Leaderboard& leaderboard);
  engine::SpritePtr GetRankSprite(int rank) const;
  void ChangeLeaguePanel(bool showLeague);

  // The board shown now (the rows are made from it as they come into view).
  const Leaderboard& Shown() const { return shown; }
  // Whether a global entry is the player's own (marked instead of badged).
  bool IsPlayer(const Entry& entry) const;

 protected:
  void OnEnable() override;

 private:
  void BindRow(engine::Node* row, size_t index);
  Leaderboard shown;
};

}  // namespace Tarkamon
