// The profile card: a player's name, score, level, win rate, games played, flag and flag base. Opened from the top
// bar for the player and from a leaderboard row for that row's player.
//
// The player's own card is filled on its first showing and not refilled when opened again. A leaderboard row opens
// another player's card by passing PlayerData(entry) as the view's data: the card then shows that player's name and
// score, and "—" for what the backend does not tell about other players (level, win rate, games). Opening it
// again without data shows the player's own card. The own card's "بازی‌های اخیر" opens the player's match
// history (match_history_list.hpp) over the whole screen; another player's card has no such button.
#pragma once

#include <optional>
#include <string>

#include "protocol/records/leaderboard_records.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Button;
class Node;
class Text;
}  // namespace engine

namespace Tarkamon {

class Menu_ProfilePanel : public UiView {
 public:
  static constexpr const char* kUserIdKey = "user_id";
  static constexpr const char* kDisplayNameKey = "display_name";
  static constexpr const char* kScoreKey = "score";

  engine::Button* returnButton = nullptr;
  engine::Button* exitButton = nullptr;
  engine::Button* historyButton = nullptr;
  engine::Text* displayNameText = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* winRateText = nullptr;
  engine::Text* gamesPlayedText = nullptr;
  engine::Node* playerFlagAttachPoint = nullptr;
  engine::Node* playerFlagBaseAttachPoint = nullptr;

  // The view data that shows a leaderboard entry's player.
  static PanelData PlayerData(const Entry& entry);
  // "{0}%": wins / games × 100 rounded half to even; 0 without games.
  static std::string WinRate(int winCount, int gameCount);

  void initializePlayersVisuals();
  void initialzeStatsDisplay();
  void ClosePanel();
  void OpenHistory();
  void SetPanelData(const PanelData& data) override;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  struct Card {
    std::string name, score, level, winRate, games;
  };
  void ShowCard(const Card& card, bool own);
  std::optional<Card> own;
  bool showingOther = false;
};

}  // namespace Tarkamon
