// What a recording says about its match, read from its messages alone (no backend asked): each question asked in
// order, and the match's summary for the history.
//
// A question begins at "opened_tile" (its opener is whoever had the turn; its text and options are the tile's in
// the latest state); an outbound "answer_question" for that tile is the chosen option (the local player's own, or
// the bot's that this client played); "answer_result" is the backend's verdict, whose correct answer is the one
// marked right; a hint and removed options belong to the open question; its points are the opener's score in the
// first state after the verdict less the score before it opened. A human opponent's choice never reaches this
// client: only whether it was right is known.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/record/recording_format.hpp"

namespace Tarkamon::record {

struct ReviewedQuestion {
  std::int32_t TileId = 0;
  std::string OpenedBy;  // user id
  bool ByMe = false;
  std::string Text;
  std::string Topic;
  std::vector<std::string> Options;
  std::optional<std::string> Answer;         // the option chosen, when this client knows it
  bool Answered = false;                     // a verdict arrived
  bool Correct = false;                      // the verdict
  std::string CorrectAnswer;                 // the verdict's right option
  std::string Hint;                          // empty when no hint was used
  std::vector<std::int32_t> RemovedOptions;  // positions in Options
  std::optional<std::int32_t> Points;        // the opener's score change; unknown until a later state
};

struct MatchSummary {
  std::string StartedAt;
  std::string Opponent;  // display name
  std::string Result;    // "win", "lose", "draw"; empty when the match did not end in the recording
  std::int32_t MyScore = 0, OpponentScore = 0;
  std::int32_t MyTiles = 0, OpponentTiles = 0;
};

std::vector<ReviewedQuestion> ReviewOf(const Recording& recording);
MatchSummary SummaryOf(const Recording& recording);

}  // namespace Tarkamon::record
