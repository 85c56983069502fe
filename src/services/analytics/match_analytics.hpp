// The game's analytics vocabulary for matches: matchmaking, match start, turns, questions, help used, the end of
// a match and the progression of the player's matches. All static, main thread only; events go to the primary
// analytics service. The state is a part of the current session (engine::SessionParts): per-match counters live
// from one Start to the next, `ended` keeps a second end from reporting twice, and the progression attempt
// ("Try_" + games played + 1) is renewed by every search and otherwise kept for the session.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/analytics/event.hpp"
#include "protocol/wire/game_state.hpp"

namespace Tarkamon {

class MatchAnalytics {
 public:
  static constexpr int ReduceOptionsCost = 20;
  static constexpr int HintCost = 10;
  static constexpr int EntryCost = 50;
  static constexpr const char* Table = "Table_1";
  static constexpr const char* QueueId = "Table_1_Random_1v1";

  // The question a request in flight concerns; written by the match action sender, taken by the receive
  // operations. nullopt when the request concerned no known tile.
  static std::optional<Question>& pendingAnswer();
  static std::optional<Question>& pendingReduceOptions();
  static std::optional<Question>& pendingHint();

  // --- Names ---------------------------------------------------------------------------------------------------
  // "Table_1_" + the state's MapID ("Unknown" without one) + "_1v1".
  static std::string MatchId();
  // MapID ("Unknown" without one) + "_1v1".
  static std::string MapVariation();
  // The English category of a Persian topic (the shared topic reduction).
  static std::string QuestionCategory(std::string_view topic);
  // QuestionCategory(q.Topic) + ":lvl" + q.DifficultyLevel.
  static std::string Q(const Question& q);

  // --- Matchmaking ---------------------------------------------------------------------------------------------
  static void BeginSearch();
  static void CancelSearch();
  static void MatchFound();

  // --- The match -----------------------------------------------------------------------------------------------
  static void Start(bool isBot);
  static void Progression(engine::analytics::ProgressionStatus status);
  static void Turn(std::string_view playerId);

  static void OpenQuestion(const Question& q);
  static void ReceiveAnswer(bool isCorrect);
  static void ReceiveReduceOptions();
  static void ReceiveHint();
  static void RejectGuides();
  // "Correct", "Wrong", or "RollBack" when the player skips the question.
  static void Answer(const Question& q, std::string_view status);
  static void ReduceOptions(const Question& q);
  static void GetHint(const Question& q);

  // result: "Win", "Lose" or "Draw".
  static void Ending(std::string_view result);

  // Clears this vocabulary's state in the current session (tests).
  static void Reset();

 private:
  struct State;
  static State& S();
  static void RenewProgressionAttempt();
};

}  // namespace Tarkamon
