// Whether what a player's end panel showed agrees with the backend: its log's end of the match (winner, scores) and
// what it stored for the player (a game more, a win or a loss, the XP and the cups shown, a chest for a win).
#pragma once

#include <string>
#include <utility>

#include "backend_records.hpp"
#include "log_lines.hpp"

namespace standalone_test {

struct BackendView {
  EndLine end;
  std::pair<std::string, std::string> sides;  // the match's two sides, in the order of end.scores
  PlayerStats before, after;                  // the player's stats while the match ran, and after it
  int rewards = 0;                            // chests stored for the player at the end
};

// Every disagreement, one per line; empty when panel and backend agree.
std::string Disagreements(const EndPanelLine& panel, const BackendView& backend);

}  // namespace standalone_test
