/*
 * Walks MatchAnalytics through the stages of a match, from search to ending, and checks the exact
 * names and values that reach the capture sink. Names are built from the fixture's game state and
 * context functions, so a test changes state, hasState or gameCount to change what is reported.
 * MatchAnalytics remembers its search, attempt, last turn, pending questions and counters between
 * calls, so the order of calls within a test matters. Waits are measured on the virtual clock,
 * which advances in seconds, and are reported in milliseconds.
 */
#include "services/analytics/match_analytics.hpp"

#include <gtest/gtest.h>

#include "services/analytics/analytics_fixture.hpp"

namespace Tarkamon {
namespace {

using engine::analytics::EventKind;
using engine::analytics::ProgressionStatus;
using engine::analytics::ResourceFlow;
using testing_analytics::AnalyticsTest;

using MatchAnalyticsTest = AnalyticsTest;

// An empty map id, a null game state and a reset context all give the same fallback, "Unknown", so
// building a name does not require a match to exist.
TEST_F(MatchAnalyticsTest, NamesComeFromTheCurrentMap) {
  state.MapID = "m3";
  EXPECT_EQ(MatchAnalytics::MatchId(), "Table_1_m3_1v1");
  EXPECT_EQ(MatchAnalytics::MapVariation(), "m3_1v1");
  state.MapID = "";
  EXPECT_EQ(MatchAnalytics::MatchId(), "Table_1_Unknown_1v1");
  hasState = false;
  EXPECT_EQ(MatchAnalytics::MatchId(), "Table_1_Unknown_1v1");
  EXPECT_EQ(MatchAnalytics::MapVariation(), "Unknown_1v1");
  AnalyticsContext::Reset();
  EXPECT_EQ(MatchAnalytics::MapVariation(), "Unknown_1v1");
}

TEST_F(MatchAnalyticsTest, QuestionNameIsCategoryAndLevel) {
  // The spaces around the topic are dropped before it is matched to its English category.
  EXPECT_EQ(MatchAnalytics::Q(MakeQuestion("  تاریخ  ", 2)), "History:lvl2");
  // This spelling has a zero-width non-joiner between the words and Arabic yeh letters instead of
  // Persian ones, and still has to be recognised.
  EXPECT_EQ(MatchAnalytics::Q(MakeQuestion("زبان\u200Cانگليسي", 3)), "English:lvl3");
  // This Latin topic passes through as it is, whereas the unmapped Persian topic below becomes
  // "Unknown".
  EXPECT_EQ(MatchAnalytics::Q(MakeQuestion("Quiz 1", 1)), "Quiz 1:lvl1");
  EXPECT_EQ(MatchAnalytics::Q(MakeQuestion("فیزیک", 1)), "Unknown:lvl1");
}

// The attempt number is the games played plus one, so the fixture's 7 gives Try_8. The search
// event says "Random" in place of the map even though the state already holds map_1; the
// progression event does use the map. The repeated BeginSearch adds no event.
TEST_F(MatchAnalyticsTest, SearchStartsOnceAndNamesTheAttemptAfterGamesPlayed) {
  MatchAnalytics::BeginSearch();
  MatchAnalytics::BeginSearch();
  MatchAnalytics::Progression(ProgressionStatus::Start);
  // Names() lists design events alone, so the progression is fetched by its kind below.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Matchmaking:Start:Table_1_Random_1v1"}));
  auto progressions = capture->Events(EventKind::Progression);
  ASSERT_EQ(progressions.size(), 1u);
  EXPECT_EQ(progressions[0].progression, (std::array<std::string, 3>{"Table_1", "Try_8", "map_1_1v1"}));
}

// With no game count to read, the attempt falls back to 1 instead of being left out of the
// progression.
TEST_F(MatchAnalyticsTest, WithoutAUserTheAttemptIsTheFirst) {
  gameCount.reset();
  MatchAnalytics::Progression(ProgressionStatus::Complete);
  auto progressions = capture->Events(EventKind::Progression);
  ASSERT_EQ(progressions.size(), 1u);
  EXPECT_EQ(progressions[0].status, ProgressionStatus::Complete);
  EXPECT_EQ(progressions[0].progression[1], "Try_1");
}

// The attempt is fixed when a search begins, not when a progression is sent. The first search sees
// 7 games and gives Try_8, which stays after the count rises to 8; the second search reads 8 and
// gives Try_9.
TEST_F(MatchAnalyticsTest, AttemptIsRenewedByEverySearchAndKeptOtherwise) {
  MatchAnalytics::BeginSearch();
  MatchAnalytics::MatchFound();
  gameCount = 8;
  MatchAnalytics::Progression(ProgressionStatus::Fail);  // a match resumed without a new search
  // This search follows a found match, so it counts as a new one and not as the ignored repeat of
  // a running search.
  MatchAnalytics::BeginSearch();
  MatchAnalytics::Progression(ProgressionStatus::Start);
  auto progressions = capture->Events(EventKind::Progression);
  ASSERT_EQ(progressions.size(), 2u);
  EXPECT_EQ(progressions[0].progression[1], "Try_8");
  EXPECT_EQ(progressions[1].progression[1], "Try_9");
}

// A cancel needs a running search: the one before BeginSearch and the repeated one send nothing.
// Advancing 1.5 seconds gives the value 1500.
TEST_F(MatchAnalyticsTest, CancelReportsTheWaitAndOnlyWhileSearching) {
  MatchAnalytics::CancelSearch();
  EXPECT_TRUE(Names().empty());
  MatchAnalytics::BeginSearch();
  clock.Advance(1.5);
  MatchAnalytics::CancelSearch();
  MatchAnalytics::CancelSearch();
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].name, "Matchmaking:Cancel:Table_1_Random_1v1");
  ASSERT_TRUE(events[1].value);
  EXPECT_DOUBLE_EQ(*events[1].value, 1500.0);
}

// Start sends the MatchMade event itself, after the sink was cleared, with the 2.25 seconds of
// waiting as 2250. The order is made match, progression, entry fee, gameplay start, first turn,
// and the argument true gives the PvBot suffix.
TEST_F(MatchAnalyticsTest, StartAfterAFoundMatchSendsItsEventsInOrder) {
  MatchAnalytics::BeginSearch();
  clock.Advance(2.25);
  MatchAnalytics::MatchFound();
  capture->Clear();

  MatchAnalytics::Start(true);
  auto events = Events();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].name, "Matchmaking:MatchMade:Table_1_map_1_1v1:PvBot");
  EXPECT_DOUBLE_EQ(events[0].value.value_or(-1), 2250.0);
  EXPECT_EQ(events[1].kind, EventKind::Progression);
  EXPECT_EQ(events[1].status, ProgressionStatus::Start);
  EXPECT_EQ(events[1].progression, (std::array<std::string, 3>{"Table_1", "Try_8", "map_1_1v1"}));
  EXPECT_EQ(events[2].kind, EventKind::Resource);
  EXPECT_EQ(events[2].flow, ResourceFlow::Sink);
  EXPECT_EQ(events[2].currency, "Coins");
  // The fee is a positive amount; its direction is carried by the Sink flow.
  EXPECT_DOUBLE_EQ(events[2].amount, 50);
  EXPECT_EQ(events[2].itemType, "MatchEnter");
  EXPECT_EQ(events[2].itemId, "Table_1_map_1_1v1");
  EXPECT_EQ(events[3].name, "Gameplay:Start:Table_1_map_1_1v1:PvBot");
  EXPECT_EQ(events[4].name, "Gameplay:Turn:Table_1_map_1_1v1:TurnCount_1:Player");

  // The match is made once: a second start (a new match without a search) has no MatchMade and is PvP.
  capture->Clear();
  // An id other than the local user's is reported as Opponent. The turn count is back at 1 because
  // Start begins a new match.
  state.CurrentTurn = "them";
  MatchAnalytics::Start(false);
  auto names = Names();
  EXPECT_EQ(names, (std::vector<std::string>{"Gameplay:Start:Table_1_map_1_1v1:PvP",
                                             "Gameplay:Turn:Table_1_map_1_1v1:TurnCount_1:Opponent"}));
}

// The first turn is read from the game state, so without one Start reports the match under the
// "Unknown" map and leaves the Turn event out.
TEST_F(MatchAnalyticsTest, StartWithoutStateHasNoTurn) {
  hasState = false;
  MatchAnalytics::Start(false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gameplay:Start:Table_1_Unknown_1v1:PvP"}));
}

// Five calls give three events: the repeated "them" and the empty id neither send nor raise the
// count. "Me" differs from "me" in case, so it is a change of turn and belongs to the opponent.
TEST_F(MatchAnalyticsTest, TwoTurnsOfTheSamePlayerAreOneTurnEvent) {
  MatchAnalytics::Turn("them");
  MatchAnalytics::Turn("them");
  MatchAnalytics::Turn("");
  MatchAnalytics::Turn("me");
  MatchAnalytics::Turn("Me");  // ids compare exactly
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gameplay:Turn:Table_1_map_1_1v1:TurnCount_1:Opponent",
                                               "Gameplay:Turn:Table_1_map_1_1v1:TurnCount_2:Player",
                                               "Gameplay:Turn:Table_1_map_1_1v1:TurnCount_3:Opponent"}));
}

// ReceiveAnswer takes the question out of pendingAnswer, so one question gives at most one answer
// event. Whoever asks for an answer has to fill that slot first.
TEST_F(MatchAnalyticsTest, AnswersAreReportedOnlyForAPendingQuestion) {
  MatchAnalytics::ReceiveAnswer(true);
  EXPECT_TRUE(Events().empty());

  MatchAnalytics::OpenQuestion(MakeQuestion(" تاریخ ", 2));
  MatchAnalytics::pendingAnswer() = MakeQuestion(" تاریخ ", 2);
  MatchAnalytics::ReceiveAnswer(false);
  MatchAnalytics::ReceiveAnswer(true);  // taken already
  EXPECT_FALSE(MatchAnalytics::pendingAnswer().has_value());
  // Answer works without a pending question and puts the given result text at the end of the name.
  MatchAnalytics::Answer(MakeQuestion("ریاضی", 1), "RollBack");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gameplay:OpenQuestion:History:lvl2",
                                               "Gameplay:AnswerQuestion:History:lvl2:Wrong",
                                               "Gameplay:AnswerQuestion:Math:lvl1:RollBack"}));
}

// Reduced options and hints wait in separate slots, and receiving one leaves the other in place.
// The second ReceiveHint finds its slot empty and is silent. The costs, 20 and 10, travel as the
// event values.
TEST_F(MatchAnalyticsTest, HelpIsReportedWithItsCostAndRejectedHelpIsForgotten) {
  MatchAnalytics::pendingReduceOptions() = MakeQuestion("علمی", 3);
  MatchAnalytics::pendingHint() = MakeQuestion("علمی", 3);
  MatchAnalytics::ReceiveReduceOptions();
  MatchAnalytics::ReceiveHint();
  MatchAnalytics::ReceiveHint();
  MatchAnalytics::pendingReduceOptions() = MakeQuestion("علمی", 3);
  MatchAnalytics::pendingHint() = MakeQuestion("علمی", 3);
  // Empties both slots, so the two calls after it have nothing to report.
  MatchAnalytics::RejectGuides();
  MatchAnalytics::ReceiveReduceOptions();
  MatchAnalytics::ReceiveHint();

  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "Gameplay:UseGuide:Science:lvl3:ReduceOptions");
  EXPECT_DOUBLE_EQ(events[0].value.value_or(-1), 20);
  EXPECT_EQ(events[1].name, "Gameplay:UseGuide:Science:lvl3:GetHint");
  EXPECT_DOUBLE_EQ(events[1].value.value_or(-1), 10);
}

// Answers and guides are counted from Start until Ending, which sends seven events: final stars
// from Scores, final coins from Coins, then five counters. A second Ending is ignored until a new
// Start.
TEST_F(MatchAnalyticsTest, EndingReportsTheMatchOnceWithItsCounters) {
  state.Scores = std::map<std::string, std::int32_t>{{"me", 9}, {"them", 4}};
  state.Coins = std::map<std::string, std::int32_t>{{"me", 130}, {"them", 70}};
  MatchAnalytics::Start(false);
  auto q = MakeQuestion("ورزشی", 2);
  MatchAnalytics::Answer(q, "Correct");
  MatchAnalytics::Answer(q, "Correct");
  MatchAnalytics::Answer(q, "Wrong");
  MatchAnalytics::Answer(q, "RollBack");
  MatchAnalytics::ReduceOptions(q);
  MatchAnalytics::GetHint(q);
  MatchAnalytics::GetHint(q);
  capture->Clear();

  MatchAnalytics::Ending("Win");
  MatchAnalytics::Ending("Win");
  auto events = Events();
  const std::string e = "Gameplay:Ending:Table_1_map_1_1v1";
  // Each counter appears twice, as the last part of the name and as the value: two correct answers
  // give "Questions_Correct:2" with value 2.
  std::vector<std::pair<std::string, double>> expected = {
      {e + ":Win:FinalStarsCount", 9},          {e + ":Win:FinalCoinsCount", 130},
      {e + ":Questions_Correct:2", 2},          {e + ":Questions_Wrong:1", 1},
      {e + ":Questions_RollBack:1", 1},         {e + ":TotalCountOf_Guide_ReduceOptions:1", 1},
      {e + ":TotalCountOf_Guide_GetHint:2", 2},
  };
  // Must stop the test on a mismatch, since the loop indexes events by the expected size.
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].name, expected[i].first);
    EXPECT_DOUBLE_EQ(events[i].value.value_or(-1), expected[i].second) << expected[i].first;
  }

  // The next match starts its counters from zero and may end again.
  MatchAnalytics::Start(false);
  capture->Clear();
  MatchAnalytics::Ending("Draw");
  // Index 2 is the first counter, after the stars and the coins.
  EXPECT_EQ(Names().at(2), e + ":Questions_Correct:0");
}

// Scores lacks "me" and Coins is not set at all; both count as 0 and all seven events are still
// sent. Ending also works without a Start before it.
TEST_F(MatchAnalyticsTest, EndingWithoutMyEntriesCountsZero) {
  state.Scores = std::map<std::string, std::int32_t>{{"them", 4}};
  MatchAnalytics::Ending("Lose");
  auto events = Events();
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].name, "Gameplay:Ending:Table_1_map_1_1v1:Lose:FinalStarsCount");
  EXPECT_DOUBLE_EQ(events[0].value.value_or(-1), 0);
  EXPECT_DOUBLE_EQ(events[1].value.value_or(-1), 0);  // Coins null

  // Without this the second Ending would be ignored as a repeat for the same match.
  MatchAnalytics::Reset();
  hasState = false;
  capture->Clear();
  MatchAnalytics::Ending("Draw");
  ASSERT_EQ(Events().size(), 7u);
  EXPECT_EQ(Events()[0].name, "Gameplay:Ending:Table_1_Unknown_1v1:Draw:FinalStarsCount");
}

// Undoes the Initialize done in SetUp; the search must then pass without an event or an error.
TEST_F(MatchAnalyticsTest, NothingReachesTheServiceBeforeItIsInitialised) {
  engine::analytics::PrimaryService::Instance().Reset();
  MatchAnalytics::BeginSearch();
  EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace Tarkamon
