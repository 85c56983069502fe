#include "result_checks.hpp"

#include <sstream>

namespace standalone_test {

std::string Disagreements(const EndPanelLine& panel, const BackendView& backend) {
  std::ostringstream out;
  const auto& [first, second] = backend.sides;
  const bool meFirst = panel.me == first;
  if (!meFirst && panel.me != second) out << "the panel's player " << panel.me << " is not a side of the match\n";
  const std::string& opponent = meFirst ? second : first;
  if (panel.opponent != opponent)
    out << "the panel names the opponent " << panel.opponent << ", the backend " << opponent << "\n";

  const bool draw = backend.end.winner.empty();
  const bool won = backend.end.winner == panel.me;
  const char* expected = draw ? kDrawText : won ? kWinText : kLoseText;
  if (panel.result != expected)
    out << "the panel says '" << panel.result << "', the backend's result is '" << expected << "'\n";
  const auto mine = backend.end.scores[meFirst ? 0 : 1], theirs = backend.end.scores[meFirst ? 1 : 0];
  if (panel.myScore != mine || panel.opponentScore != theirs)
    out << "the panel shows scores " << panel.myScore << " to " << panel.opponentScore << ", the backend " << mine
        << " to " << theirs << "\n";

  const auto& b = backend.before;
  const auto& a = backend.after;
  if (a.games != b.games + 1) out << "games stored: " << b.games << " → " << a.games << "\n";
  if (a.wins != b.wins + (won && !draw ? 1 : 0) || a.losses != b.losses + (!won && !draw ? 1 : 0))
    out << "wins/losses stored: " << b.wins << "/" << b.losses << " → " << a.wins << "/" << a.losses << "\n";
  if (!panel.xp || *panel.xp != a.xp - b.xp)
    out << "the panel shows " << (panel.xp ? std::to_string(*panel.xp) : "no") << " XP, the backend added "
        << a.xp - b.xp << "\n";
  const auto cups = a.score >= b.score ? a.score - b.score : b.score - a.score;
  if (!panel.cups || *panel.cups != cups)
    out << "the panel shows " << (panel.cups ? std::to_string(*panel.cups) : "no") << " cups, the backend's score "
        << b.score << " → " << a.score << "\n";
  if ((won && !draw) != (backend.rewards == 1)) out << backend.rewards << " chests stored for a " << expected << "\n";
  return out.str();
}

}  // namespace standalone_test
