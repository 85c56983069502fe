// "بازی‌های اخیر", opened from the player's own profile card: the last matches from the history, newest first,
// one card each with the date, the opponent, the result, the scores and the tiles, in Persian digits. A card whose
// recording is still in the data directory opens that match's question review when tapped; a card whose recording
// is gone keeps its summary and says the review is not there.
//
// It lies over the whole parent (a stretched scrim, so it fits any window), scrolls by drag, wheel and the keys
// Up, Down, PageUp, PageDown, Home and End, and closes with its button or Escape (Escape closes an open review
// first).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "services/history/match_history.hpp"

namespace engine {
class Node;
class ScrollRect;
class Button;
}  // namespace engine

namespace Tarkamon {

class MatchHistoryList : public engine::Component {
 public:
  engine::ScrollRect* scroll = nullptr;
  engine::Button* closeButton = nullptr;
  // Each row's review button, in the rows' order; null for a row whose recording is gone.
  std::vector<engine::Button*> reviewButtons;
  std::size_t RowCount() const { return reviewButtons.size(); }
  void Close();

 protected:
  void Start() override;
  void Update() override;

 private:
  friend MatchHistoryList* OpenMatchHistory(engine::Node*, const std::vector<history::HistoryRow>&,
                                            const std::filesystem::path&);
  engine::Node* parent = nullptr;
  std::vector<std::filesystem::path> recordings;  // beside reviewButtons
};

// Builds and shows the rows over parent; recordings: the directory their recording names are in.
MatchHistoryList* OpenMatchHistory(engine::Node* parent, const std::vector<history::HistoryRow>& rows,
                                   const std::filesystem::path& recordings);
// The same from the data directory's history.
MatchHistoryList* OpenMatchHistory(engine::Node* parent);

// "۲۰۲۷/۰۱/۰۴ ۲۲:۰۵" from an ISO 8601 UTC time; the text as it is when it is not one.
std::string HistoryDate(const std::string& isoTime);
// "برد", "باخت", "مساوی", or "نیمه‌تمام" for a match whose end is not in its recording.
std::string HistoryResult(const std::string& result);

}  // namespace Tarkamon
