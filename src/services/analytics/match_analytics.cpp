#include "services/analytics/match_analytics.hpp"

#include <fmt/format.h>

#include <cstdint>

#include "content/topics/question_topics.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/time/time.hpp"
#include "services/analytics/analytics_context.hpp"
#include "services/analytics/resource_event.hpp"

namespace Tarkamon {

namespace {

using engine::analytics::PrimaryService;
using engine::analytics::ProgressionStatus;

std::string MapName() {
  const GameState* state = AnalyticsContext::State();
  return state && !state->MapID.empty() ? state->MapID : std::string("Unknown");
}

double MillisecondsSince(double startSeconds) { return (engine::Time::RealtimeSinceStartup() - startSeconds) * 1000.0; }

int MyEntry(const std::optional<std::map<std::string, std::int32_t>>& perUser, const std::string& myId) {
  if (!perUser) return 0;
  auto it = perUser->find(myId);
  return it == perUser->end() ? 0 : it->second;
}

}  // namespace

// --- Names -------------------------------------------------------------------------------------------------------

std::string MatchAnalytics::MatchId() { return "Table_1_" + MapName() + "_1v1"; }

std::string MatchAnalytics::MapVariation() { return MapName() + "_1v1"; }

std::string MatchAnalytics::QuestionCategory(std::string_view topic) { return QuestionTopics::Reduce(topic); }

std::string MatchAnalytics::Q(const Question& q) {
  return fmt::format("{0}:lvl{1}", QuestionCategory(q.Topic), q.DifficultyLevel);
}

// --- Matchmaking -------------------------------------------------------------------------------------------------

void MatchAnalytics::RenewProgressionAttempt() {
  auto games = AnalyticsContext::UserGameCount();
  std::int64_t attempt = games ? static_cast<std::int64_t>(*games) + 1 : 1;
  progressionAttempt = fmt::format("Try_{}", attempt);
}

void MatchAnalytics::BeginSearch() {
  if (searching) return;
  searching = true;
  matched = false;
  searchStart = engine::Time::RealtimeSinceStartup();
  RenewProgressionAttempt();
  PrimaryService::Instance().DesignEvent(fmt::format("Matchmaking:Start:{}", QueueId));
}

void MatchAnalytics::CancelSearch() {
  if (!searching) return;
  searching = false;
  PrimaryService::Instance().DesignEvent(fmt::format("Matchmaking:Cancel:{}", QueueId), MillisecondsSince(searchStart));
}

void MatchAnalytics::MatchFound() {
  if (!searching) return;
  searching = false;
  matched = true;
  searchDuration = MillisecondsSince(searchStart);
}

// --- The match ---------------------------------------------------------------------------------------------------

void MatchAnalytics::Start(bool isBot) {
  correct = wrong = rollBack = reduceOptions = hints = turnCount = 0;
  lastTurn.clear();
  pendingAnswer.reset();
  pendingReduceOptions.reset();
  pendingHint.reset();
  ended = false;

  const char* mode = isBot ? "PvBot" : "PvP";
  auto& service = PrimaryService::Instance();
  if (matched) {
    service.DesignEvent(fmt::format("Matchmaking:MatchMade:{}:{}", MatchId(), mode), searchDuration);
    matched = false;
  }
  Progression(ProgressionStatus::Start);
  ResourceEvent::Send(-EntryCost, "Coins", "MatchEnter", MatchId());
  service.DesignEvent(fmt::format("Gameplay:Start:{}:{}", MatchId(), mode));
  const GameState* state = AnalyticsContext::State();
  Turn(state ? state->CurrentTurn : std::string());
}

void MatchAnalytics::Progression(ProgressionStatus status) {
  if (progressionAttempt.empty()) RenewProgressionAttempt();
  PrimaryService::Instance().ProgressionEvent(status, Table, progressionAttempt, MapVariation());
}

void MatchAnalytics::Turn(std::string_view playerId) {
  if (playerId.empty() || playerId == lastTurn) return;
  lastTurn = playerId;
  ++turnCount;
  const char* who = playerId == AnalyticsContext::UserId() ? "Player" : "Opponent";
  PrimaryService::Instance().DesignEvent(fmt::format("Gameplay:Turn:{0}:TurnCount_{1}:{2}", MatchId(), turnCount, who));
}

void MatchAnalytics::OpenQuestion(const Question& q) {
  PrimaryService::Instance().DesignEvent("Gameplay:OpenQuestion:" + Q(q));
}

void MatchAnalytics::ReceiveAnswer(bool isCorrect) {
  if (!pendingAnswer) return;
  Question q = std::move(*pendingAnswer);
  pendingAnswer.reset();
  Answer(q, isCorrect ? "Correct" : "Wrong");
}

void MatchAnalytics::Answer(const Question& q, std::string_view status) {
  if (status == "Correct")
    ++correct;
  else if (status == "Wrong")
    ++wrong;
  else
    ++rollBack;
  PrimaryService::Instance().DesignEvent(fmt::format("Gameplay:AnswerQuestion:{}:{}", Q(q), status));
}

void MatchAnalytics::ReceiveReduceOptions() {
  if (!pendingReduceOptions) return;
  Question q = std::move(*pendingReduceOptions);
  pendingReduceOptions.reset();
  ReduceOptions(q);
}

void MatchAnalytics::ReceiveHint() {
  if (!pendingHint) return;
  Question q = std::move(*pendingHint);
  pendingHint.reset();
  GetHint(q);
}

void MatchAnalytics::ReduceOptions(const Question& q) {
  ++reduceOptions;
  PrimaryService::Instance().DesignEvent("Gameplay:UseGuide:" + Q(q) + ":ReduceOptions", ReduceOptionsCost);
}

void MatchAnalytics::GetHint(const Question& q) {
  ++hints;
  PrimaryService::Instance().DesignEvent("Gameplay:UseGuide:" + Q(q) + ":GetHint", HintCost);
}

void MatchAnalytics::RejectGuides() {
  pendingHint.reset();
  pendingReduceOptions.reset();
}

void MatchAnalytics::Ending(std::string_view result) {
  if (ended) return;
  ended = true;
  std::string e = "Gameplay:Ending:" + MatchId();
  std::string myId = AnalyticsContext::UserId();
  const GameState* state = AnalyticsContext::State();
  int stars = state ? MyEntry(state->Scores, myId) : 0;
  int coins = state ? MyEntry(state->Coins, myId) : 0;

  auto& service = PrimaryService::Instance();
  service.DesignEvent(fmt::format("{}:{}:FinalStarsCount", e, result), stars);
  service.DesignEvent(fmt::format("{}:{}:FinalCoinsCount", e, result), coins);
  service.DesignEvent(fmt::format("{0}:Questions_Correct:{1}", e, correct), correct);
  service.DesignEvent(fmt::format("{0}:Questions_Wrong:{1}", e, wrong), wrong);
  service.DesignEvent(fmt::format("{0}:Questions_RollBack:{1}", e, rollBack), rollBack);
  service.DesignEvent(fmt::format("{0}:TotalCountOf_Guide_ReduceOptions:{1}", e, reduceOptions), reduceOptions);
  service.DesignEvent(fmt::format("{0}:TotalCountOf_Guide_GetHint:{1}", e, hints), hints);
}

void MatchAnalytics::Reset() {
  correct = wrong = rollBack = reduceOptions = hints = turnCount = 0;
  lastTurn.clear();
  progressionAttempt.clear();
  searching = matched = ended = false;
  searchStart = searchDuration = 0;
  pendingAnswer.reset();
  pendingReduceOptions.reset();
  pendingHint.reset();
}

}  // namespace Tarkamon
