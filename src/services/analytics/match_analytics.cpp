/*
 * Turns match happenings into named analytics events and keeps the counts that the final report
 * needs. A search runs from BeginSearch to CancelSearch or MatchFound, and a found match is
 * reported by the next Start, which also clears the counters. During play, a question stored as
 * pending is consumed by the matching Receive call, which counts it and sends its event. Ending
 * reports the totals once, until Start or Reset clears the flag. The state belongs to the session
 * and is fetched anew at each use.
 */
#include "services/analytics/match_analytics.hpp"

#include <fmt/format.h>

#include <cstdint>

#include "content/topics/question_topics.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/core/session_parts.hpp"
#include "engine/time/time.hpp"
#include "services/analytics/analytics_context.hpp"
#include "services/analytics/resource_event.hpp"

namespace Tarkamon {

namespace {

using engine::analytics::PrimaryService;
using engine::analytics::ProgressionStatus;

// No state and an empty MapID give the same name, so the match id is then "Table_1_Unknown_1v1".
std::string MapName() {
  const GameState* state = AnalyticsContext::State();
  return state && !state->MapID.empty() ? state->MapID : std::string("Unknown");
}

double MillisecondsSince(double startSeconds) { return (engine::Time::RealtimeSinceStartup() - startSeconds) * 1000.0; }

// A missing table and a player without an entry both read as 0.
int MyEntry(const std::optional<std::map<std::string, std::int32_t>>& perUser, const std::string& myId) {
  if (!perUser) return 0;
  auto it = perUser->find(myId);
  return it == perUser->end() ? 0 : it->second;
}

}  // namespace

struct MatchAnalytics::State {
  std::optional<Question> pendingAnswer, pendingReduceOptions, pendingHint;
  int correct = 0, wrong = 0, rollBack = 0, reduceOptions = 0, hints = 0, turnCount = 0;
  std::string lastTurn;
  std::string progressionAttempt;
  bool searching = false, matched = false, ended = false;
  double searchStart = 0;     // seconds since start-up
  double searchDuration = 0;  // milliseconds
};

MatchAnalytics::State& MatchAnalytics::S() { return engine::SessionParts::Current().Get<State>(); }

// These accessors return references into the session's state. Storing a question arms the matching
// Receive call, and nullopt makes that call do nothing.
std::optional<Question>& MatchAnalytics::pendingAnswer() { return S().pendingAnswer; }
std::optional<Question>& MatchAnalytics::pendingReduceOptions() { return S().pendingReduceOptions; }
std::optional<Question>& MatchAnalytics::pendingHint() { return S().pendingHint; }

// --- Names -------------------------------------------------------------------------------------------------------

std::string MatchAnalytics::MatchId() { return "Table_1_" + MapName() + "_1v1"; }

std::string MatchAnalytics::MapVariation() { return MapName() + "_1v1"; }

std::string MatchAnalytics::QuestionCategory(std::string_view topic) { return QuestionTopics::Reduce(topic); }

// A question of category "History" and level 2 becomes "History:lvl2".
std::string MatchAnalytics::Q(const Question& q) {
  return fmt::format("{0}:lvl{1}", QuestionCategory(q.Topic), q.DifficultyLevel);
}

// --- Matchmaking -------------------------------------------------------------------------------------------------

void MatchAnalytics::RenewProgressionAttempt() {
  auto games = AnalyticsContext::UserGameCount();
  // Widened to 64 bits before adding 1, so the largest int cannot overflow. A player with 4 games
  // gets "Try_5"; no user gives "Try_1", the same as a player with 0 games.
  std::int64_t attempt = games ? static_cast<std::int64_t>(*games) + 1 : 1;
  S().progressionAttempt = fmt::format("Try_{}", attempt);
}

// A repeated call during a search is ignored, so the first start time stands and no second Start
// event goes out.
void MatchAnalytics::BeginSearch() {
  if (S().searching) return;
  S().searching = true;
  // Drops an earlier found match that never reached Start, whose duration would otherwise be
  // reported for the wrong search.
  S().matched = false;
  S().searchStart = engine::Time::RealtimeSinceStartup();
  RenewProgressionAttempt();
  PrimaryService::Instance().DesignEvent(fmt::format("Matchmaking:Start:{}", QueueId));
}

void MatchAnalytics::CancelSearch() {
  if (!S().searching) return;
  S().searching = false;
  PrimaryService::Instance().DesignEvent(fmt::format("Matchmaking:Cancel:{}", QueueId),
                                         MillisecondsSince(S().searchStart));
}

// Sends nothing: the duration is fixed here and kept for Start, whose event also names the bot or
// player mode. Without a running search the call is ignored.
void MatchAnalytics::MatchFound() {
  if (!S().searching) return;
  S().searching = false;
  S().matched = true;
  S().searchDuration = MillisecondsSince(S().searchStart);
}

// --- The match ---------------------------------------------------------------------------------------------------

void MatchAnalytics::Start(bool isBot) {
  // Cleared before the first Turn below, so that turn is numbered 1 and is reported even if the
  // same player had the last turn of the previous match.
  S().correct = S().wrong = S().rollBack = S().reduceOptions = S().hints = S().turnCount = 0;
  S().lastTurn.clear();
  S().pendingAnswer.reset();
  S().pendingReduceOptions.reset();
  S().pendingHint.reset();
  S().ended = false;

  const char* mode = isBot ? "PvBot" : "PvP";
  auto& service = PrimaryService::Instance();
  // True only when a search led to this match; a match started without one sends no MatchMade
  // event. Clearing the flag keeps the next Start from reporting the same search again.
  if (S().matched) {
    service.DesignEvent(fmt::format("Matchmaking:MatchMade:{}:{}", MatchId(), mode), S().searchDuration);
    S().matched = false;
  }
  Progression(ProgressionStatus::Start);
  // Negative because the entry is spent: it is sent as a Sink of 50.
  ResourceEvent::Send(-EntryCost, "Coins", "MatchEnter", MatchId());
  service.DesignEvent(fmt::format("Gameplay:Start:{}:{}", MatchId(), mode));
  const GameState* state = AnalyticsContext::State();
  // Without a state the player id is empty and Turn ignores it, so the first reported turn comes
  // from a later call.
  Turn(state ? state->CurrentTurn : std::string());
}

void MatchAnalytics::Progression(ProgressionStatus status) {
  // A match can start without a search, and then no attempt name exists yet.
  if (S().progressionAttempt.empty()) RenewProgressionAttempt();
  PrimaryService::Instance().ProgressionEvent(status, Table, S().progressionAttempt, MapVariation());
}

// Only a change of player counts as a turn: the ids A, A, B send TurnCount_1 and TurnCount_2. An
// empty id is ignored and does not disturb the last player kept.
void MatchAnalytics::Turn(std::string_view playerId) {
  if (playerId.empty() || playerId == S().lastTurn) return;
  S().lastTurn = playerId;
  ++S().turnCount;
  // Without a signed-in user the id compared is empty, and playerId is not, so the turn goes to
  // "Opponent".
  const char* who = playerId == AnalyticsContext::UserId() ? "Player" : "Opponent";
  PrimaryService::Instance().DesignEvent(
      fmt::format("Gameplay:Turn:{0}:TurnCount_{1}:{2}", MatchId(), S().turnCount, who));
}

void MatchAnalytics::OpenQuestion(const Question& q) {
  PrimaryService::Instance().DesignEvent("Gameplay:OpenQuestion:" + Q(q));
}

// Takes the pending question, so a second result for the same request finds none and is neither
// counted nor sent.
void MatchAnalytics::ReceiveAnswer(bool isCorrect) {
  if (!S().pendingAnswer) return;
  // Moved out before the reset, which destroys the stored question.
  Question q = std::move(*S().pendingAnswer);
  S().pendingAnswer.reset();
  Answer(q, isCorrect ? "Correct" : "Wrong");
}

// Any status other than the exact texts "Correct" and "Wrong" counts as a roll-back, yet it is
// sent as given.
void MatchAnalytics::Answer(const Question& q, std::string_view status) {
  if (status == "Correct")
    ++S().correct;
  else if (status == "Wrong")
    ++S().wrong;
  else
    ++S().rollBack;
  PrimaryService::Instance().DesignEvent(fmt::format("Gameplay:AnswerQuestion:{}:{}", Q(q), status));
}

// Works as ReceiveAnswer does: the use is counted and its cost sent only when a request was
// pending, and only once.
void MatchAnalytics::ReceiveReduceOptions() {
  if (!S().pendingReduceOptions) return;
  Question q = std::move(*S().pendingReduceOptions);
  S().pendingReduceOptions.reset();
  ReduceOptions(q);
}

void MatchAnalytics::ReceiveHint() {
  if (!S().pendingHint) return;
  Question q = std::move(*S().pendingHint);
  S().pendingHint.reset();
  GetHint(q);
}

void MatchAnalytics::ReduceOptions(const Question& q) {
  ++S().reduceOptions;
  PrimaryService::Instance().DesignEvent("Gameplay:UseGuide:" + Q(q) + ":ReduceOptions", ReduceOptionsCost);
}

void MatchAnalytics::GetHint(const Question& q) {
  ++S().hints;
  PrimaryService::Instance().DesignEvent("Gameplay:UseGuide:" + Q(q) + ":GetHint", HintCost);
}

// Forgets both help requests, so a later Receive call neither counts nor charges them. A pending
// answer stays.
void MatchAnalytics::RejectGuides() {
  S().pendingHint.reset();
  S().pendingReduceOptions.reset();
}

// Callers may report the end more than once; the first result wins. The counters are read, not
// cleared, and the next Start zeroes them.
void MatchAnalytics::Ending(std::string_view result) {
  if (S().ended) return;
  S().ended = true;
  std::string e = "Gameplay:Ending:" + MatchId();
  std::string myId = AnalyticsContext::UserId();
  const GameState* state = AnalyticsContext::State();
  int stars = state ? MyEntry(state->Scores, myId) : 0;
  int coins = state ? MyEntry(state->Coins, myId) : 0;

  auto& service = PrimaryService::Instance();
  service.DesignEvent(fmt::format("{}:{}:FinalStarsCount", e, result), stars);
  service.DesignEvent(fmt::format("{}:{}:FinalCoinsCount", e, result), coins);
  // The count goes into both the name and the value: 3 right answers send a name ending in
  // "Questions_Correct:3" with value 3.
  service.DesignEvent(fmt::format("{0}:Questions_Correct:{1}", e, S().correct), S().correct);
  service.DesignEvent(fmt::format("{0}:Questions_Wrong:{1}", e, S().wrong), S().wrong);
  service.DesignEvent(fmt::format("{0}:Questions_RollBack:{1}", e, S().rollBack), S().rollBack);
  service.DesignEvent(fmt::format("{0}:TotalCountOf_Guide_ReduceOptions:{1}", e, S().reduceOptions), S().reduceOptions);
  service.DesignEvent(fmt::format("{0}:TotalCountOf_Guide_GetHint:{1}", e, S().hints), S().hints);
}

void MatchAnalytics::Reset() { S() = State{}; }

}  // namespace Tarkamon
