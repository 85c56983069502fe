/*
 * Follows a Game through a match: start-up, start, rewards, ending, help, countdown, failures and
 * the live connection. Up to the last two tests, messages are passed straight to OnSocketMessage,
 * which handles them before it returns, so effects can be checked on the next line. The countdown
 * moves only when the harness steps a frame. The last two tests connect a scripted server instead
 * and must run engine frames until its messages get through. Several things are meant to happen
 * once per match, so the order and repetition of messages matter throughout.
 */
#include "game/dispatch/game.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/json/raw.hpp"
#include "engine/store/config.hpp"
#include "game/dispatch/game_fixture.hpp"
#include "net/socket/socket_connection.hpp"
#include "protocol/wire/game_message.hpp"
#include "services/analytics/analytics_context.hpp"
#include "support/ws_script_server.hpp"

namespace Tarkamon::testing_game {
namespace {

using engine::analytics::EventKind;
using engine::analytics::ProgressionStatus;
using engine::log::Level;

// A missing field reads as an empty string. A field that holds something other than a string makes
// std::get throw.
std::string FieldOf(const engine::analytics::Event& e, const std::string& name) {
  auto it = e.fields.find(name);
  return it == e.fields.end() ? "" : std::get<std::string>(it->second);
}

// Returns the first event with that name, or null. The pointer leads into the vector passed in, so
// callers keep that vector in a local variable; with a temporary it would dangle after the call.
const engine::analytics::Event* Design(const std::vector<engine::analytics::Event>& events, const std::string& name) {
  for (const auto& e : events)
    if (e.name == name) return &e;
  return nullptr;
}

// --- Start-up and lifetime ---------------------------------------------------------------------------------------

TEST_F(GameTest, StartsWithoutStateAndTurnsTheMusicDownUnlessItIsOff) {
  Game& g = MakeGame();
  EXPECT_EQ(g.GameState(), nullptr);
  EXPECT_FALSE(g.IsTimerRunning());
  // The single effect of the first frame. The state stays null until a message brings one.
  EXPECT_EQ(seen, std::vector<std::string>{"volume Music 0.1"});
}

TEST_F(GameTest, LeavesTheMusicAloneWhenItIsOff) {
  // Must be set before MakeGame, since the start-up frame is where the setting takes effect.
  engine::settings::Current().SetString("music", "off");
  MakeGame();
  EXPECT_TRUE(seen.empty());
}

TEST_F(GameTest, PublishesItsStateToTheAnalyticsNamesWhileItLives) {
  Game& g = MakeGame();
  // With no state held the map part reads "Unknown".
  EXPECT_EQ(MatchAnalytics::MatchId(), "Table_1_Unknown_1v1");
  g.OnSocketMessage(Frame("game_state", StateJson("me", 300, 20, "map_3")));
  EXPECT_EQ(MatchAnalytics::MatchId(), "Table_1_map_3_1v1");
  engine::Destroy(g.GetNode());
  // The checks come after a frame has run on the destroyed node. The name falling back to
  // "Unknown" shows that analytics no longer reaches into the dead Game.
  h.Step();
  EXPECT_EQ(Game::Instance(), nullptr);
  EXPECT_EQ(MatchAnalytics::MatchId(), "Table_1_Unknown_1v1");
}

TEST_F(GameTest, ALateSubscriberCatchesUpAtOnce) {
  Game& g = MakeGame();
  int early = 0;
  // No state is held yet, so subscribing calls nothing. The handle is dropped, which leaves this
  // subscriber in place for the rest of the test.
  g.SubscribeToGameState([&](const GameState&) { ++early; });
  EXPECT_EQ(early, 0);
  g.OnSocketMessage(Frame("game_state", StateJson("op")));
  std::string lateTurn;
  // A state exists now, so the callback runs inside this very call and lateTurn is set before any
  // further message.
  auto handle = g.SubscribeToGameState([&](const GameState& s) { lateTurn = s.CurrentTurn; });
  EXPECT_EQ(lateTurn, "op");
  EXPECT_EQ(early, 1);
  // The handle removes one subscriber: the next state leaves lateTurn at "op" while `early` goes
  // on from 1 to 2.
  g.UnsubscribeFromGameState(handle);
  g.OnSocketMessage(Frame("game_state", StateJson("me")));
  EXPECT_EQ(lateTurn, "op");
  EXPECT_EQ(early, 2);
}

// --- Start of the match ------------------------------------------------------------------------------------------

TEST_F(GameTest, TheStartIsReportedOnceButEveryGameStartedRunsItsOtherSteps) {
  Game& g = MakeGame();
  seen.clear();
  g.OnSocketMessage(Frame("game_started", StateJson("me")));
  // The second start repeats the sound, the event and "player_against", but not the Start design
  // event or the progression, which would count the match twice.
  g.OnSocketMessage(Frame("game_started", StateJson("op")));
  auto names = DesignNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Gameplay:Start:Table_1_map_1_1v1:PvP"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "player_against"), 2);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "play SFX_StartWar_2"), 2);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "OnGameStarted(me)"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "OnGameStarted(op)"), 1);
  EXPECT_EQ(Of(EventKind::Progression).size(), 1u);
}

TEST_F(GameTest, AStartAgainstABotIsReportedAsPvBotAndTheEntryCostIsSunk) {
  // The opponent has to be known before game_started arrives, because the PvBot or PvP ending of
  // the name is chosen while that message is handled.
  SetOpponent("bot_42", true, false);
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_started", StateJson("bot_42")));
  auto names = DesignNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Gameplay:Start:Table_1_map_1_1v1:PvBot"), names.end());
  auto progression = Of(EventKind::Progression);
  ASSERT_EQ(progression.size(), 1u);
  EXPECT_EQ(progression[0].status, ProgressionStatus::Start);
  auto resources = Of(EventKind::Resource);
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].amount, 50);
  EXPECT_EQ(resources[0].itemType, "MatchEnter");
}

TEST_F(GameTest, ARejoinedMatchNeverReportsAStart) {
  SetOpponent("op", false, true);
  Game& g = MakeGame();
  seen.clear();
  g.OnSocketMessage(Frame("game_started", StateJson("op")));
  // The prefix covers turn events as well as the start, so rejoining adds neither to the match's
  // figures. The event for subscribers and "player_against" still go out, as the checks below
  // show.
  for (const auto& name : DesignNames()) EXPECT_EQ(name.rfind("Gameplay:", 0), std::string::npos) << name;
  EXPECT_TRUE(Of(EventKind::Progression).empty());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "OnGameStarted(op)"), seen.end());
  const auto events = analytics->Events();
  EXPECT_NE(Design(events, "player_against"), nullptr);
}

TEST_F(GameTest, PlayerAgainstNamesTheFirstTurnNotTheOpponent) {
  SetOpponent("bot_42", true, false);
  struct Case {
    const char* turn;
    const char* player;
  };
  // The opponent is the same bot in all three cases, so the player named depends on the turn
  // alone. Ids are compared with case: "BOT_42" isn't the bot's id and counts as a real player.
  for (const Case& c : {Case{"me", "real_player"}, Case{"bot_42", "bot"}, Case{"BOT_42", "real_player"}}) {
    SCOPED_TRACE(c.turn);
    Game& g = MakeGame();
    analytics->Clear();
    g.OnSocketMessage(Frame("game_started", StateJson(c.turn)));
    const auto events = analytics->Events();
    const auto* e = Design(events, "player_against");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(FieldOf(*e, "player"), c.player);
    // Each case needs its own Game, so the old one is destroyed and a frame run before the next is
    // made.
    engine::Destroy(g.GetNode());
    h.Step();
  }
}

TEST_F(GameTest, AGameStartedWithoutDataHasPlayedItsSoundAndChangesNoState) {
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", StateJson("me")));
  const GameState* before = g.GameState();
  seen.clear();
  g.OnSocketMessage(R"({"type":"game_started"})");
  // The sound comes before the data is read, so it has played although the message then fails.
  // Nothing after it ran.
  EXPECT_EQ(seen, std::vector<std::string>{"play SFX_StartWar_2"});
  ASSERT_FALSE(feedback.effects.empty());
  EXPECT_FALSE(feedback.effects.back().loop);
  EXPECT_FLOAT_EQ(feedback.effects.back().volume, 1);
  EXPECT_EQ(g.GameState(), before);
  EXPECT_EQ(Lines(Level::Error), std::vector<std::string>{"[Socket] Error handling message: Message of type "
                                                          "'game_started' did not contain a 'data' field."});
  // The start was not reported: a later valid one still is.
  g.OnSocketMessage(Frame("game_started", StateJson("me")));
  auto names = DesignNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Gameplay:Start:Table_1_map_1_1v1:PvP"), 1);
}

// --- Rewards and the end ---------------------------------------------------------------------------------------

TEST_F(GameTest, OnlyTheFirstRewardMessageIsUsed) {
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", StateJson("me")));
  seen.clear();
  // Three rewards arrive and just the first takes effect, whichever kind the others are. A second
  // one would complete or fail the progression again and count the cups twice.
  g.OnSocketMessage(Frame("winner_reward", R"({"reward_rarity":"good","score":15,"xp":40})"));
  g.OnSocketMessage(Frame("loser_reward", R"({"reward_rarity":"base","score":12,"xp":10})"));
  g.OnSocketMessage(Frame("winner_reward", R"({"reward_rarity":"rare","score":99,"xp":99})"));
  EXPECT_EQ(seen, std::vector<std::string>{"OnEndGameRewardReceived(good,15,40,true)"});
  auto progression = Of(EventKind::Progression);
  ASSERT_EQ(progression.size(), 1u);
  EXPECT_EQ(progression[0].status, ProgressionStatus::Complete);
  auto resources = Of(EventKind::Resource);
  ASSERT_EQ(resources.size(), 2u);
  // XP is reported before the cups, so the index tells the two apart.
  EXPECT_EQ(resources[0].currency, "XP");
  EXPECT_EQ(resources[0].amount, 40);
  EXPECT_EQ(resources[1].currency, "Cup");
  EXPECT_EQ(resources[1].flow, engine::analytics::ResourceFlow::Source);
  EXPECT_EQ(resources[1].amount, 15);
}

TEST_F(GameTest, ALoserRewardFailsTheProgressionAndSinksTheCups) {
  Game& g = MakeGame();
  // No state was sent: a reward is handled without one.
  g.OnSocketMessage(Frame("loser_reward", R"({"reward_rarity":"base","score":12,"xp":10})"));
  auto progression = Of(EventKind::Progression);
  ASSERT_EQ(progression.size(), 1u);
  EXPECT_EQ(progression[0].status, ProgressionStatus::Fail);
  auto resources = Of(EventKind::Resource);
  ASSERT_EQ(resources.size(), 2u);
  // The amount stays positive for a loss; the direction is in the flow, Sink here against Source
  // for a win.
  EXPECT_EQ(resources[1].flow, engine::analytics::ResourceFlow::Sink);
  EXPECT_EQ(resources[1].amount, 12);
  EXPECT_EQ(resources[1].itemType, "MatchLoss");
}

TEST_F(GameTest, ARewardWithoutDataStillUsesUpTheOneReward) {
  Game& g = MakeGame();
  // Unlike a game_started without data, this failed message does use up its one chance: the valid
  // reward after it is ignored and logs no error.
  g.OnSocketMessage(R"({"type":"winner_reward"})");
  g.OnSocketMessage(Frame("loser_reward", R"({"reward_rarity":"base","score":1,"xp":1})"));
  // The prefix picks out OnEndGameRewardReceived and doesn't match OnGameEnd.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& s) { return s.rfind("OnEnd", 0) == 0; }), 0);
  EXPECT_EQ(logs.Count(Level::Error, "did not contain a 'data' field."), 1);
}

TEST_F(GameTest, TheEndingReportsMyStarsAndCoinsOnce) {
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", StateJson("me")));
  g.OnSocketMessage(Frame("game_ended", R"({"winners":["me"],"losers":["op"]})"));
  g.OnSocketMessage(Frame("game_ended", R"({"winners":["me"],"losers":["op"]})"));
  auto events = analytics->Events();
  const auto* stars = Design(events, "Gameplay:Ending:Table_1_map_1_1v1:Win:FinalStarsCount");
  const auto* coins = Design(events, "Gameplay:Ending:Table_1_map_1_1v1:Win:FinalCoinsCount");
  ASSERT_NE(stars, nullptr);
  ASSERT_NE(coins, nullptr);
  // The values are the entries for "me" in StateJson, 3 in scores and 70 in coins, not those of
  // "op".
  EXPECT_EQ(stars->value, 3);
  EXPECT_EQ(coins->value, 70);
  auto names = DesignNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Gameplay:Ending:Table_1_map_1_1v1:Win:FinalStarsCount"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "OnGameEnd(me|op)"), 2);  // messages are still handled
}

// --- Help and refusals ------------------------------------------------------------------------------------------

TEST_F(GameTest, VerdictsTakeTheQuestionThatTheActionNoted) {
  // The server's verdicts don't say which question they are about, so the action has to note it
  // first, and it can do so once a state with the tile is held. Tile 0 leads to History at level 2
  // and tile 1 to Math at level 1, with the Persian topics turned into English names. No socket is
  // open here, and the notes are made all the same.
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", StateJson("me")));
  GameServerAction::AnswerQuestion(0, "a");
  g.OnSocketMessage(Frame("answer_result", R"({"correct":false,"correct_answer":"b"})"));
  GameServerAction::RemoveOptions(1);
  g.OnSocketMessage(Frame("removed_options_result", R"({"removed_indexs":[1,3]})"));
  GameServerAction::ShowHint(1);
  g.OnSocketMessage(Frame("hint", R"("h")"));
  EXPECT_EQ(DesignNames(), (std::vector<std::string>{"Gameplay:AnswerQuestion:History:lvl2:Wrong",
                                                     "Gameplay:UseGuide:Math:lvl1:ReduceOptions",
                                                     "Gameplay:UseGuide:Math:lvl1:GetHint"}));
}

TEST_F(GameTest, ACoinRefusalNamesTheLastGoldAction) {
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", StateJson("me")));
  // The state has no tile 12. The name comes from the id given to the action, so it doesn't depend
  // on the tile being there.
  GameServerAction::ShowHint(12);
  g.OnSocketMessage(R"({"type":"not_enough_coin"})");
  GameServerAction::SendSticker("st_5");
  // The data of a refusal plays no part in the result.
  g.OnSocketMessage(R"({"type":"not_enough_coin","data":{"anything":true}})");
  EXPECT_EQ(DesignNames(), (std::vector<std::string>{"Navigation:NoCoinPanel:Reaction:GetHint_12",
                                                     "Navigation:NoCoinPanel:Reaction:Sticker_st_5"}));
  // The refused hint's question was forgotten: a late hint reports nothing.
  analytics->Clear();
  g.OnSocketMessage(Frame("hint", R"("h")"));
  EXPECT_TRUE(DesignNames().empty());
}

// --- Countdown -------------------------------------------------------------------------------------------------

TEST_F(GameTest, TheCountdownTicksMatchTimeThenTurnTimeNeverBelowZero) {
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", StateJson("me", 100, 0)));
  ticks.clear();
  g.OnSocketMessage(Frame("game_state", R"({"remaining_game_time":100,"remaining_round_time":0})"));
  // Match time alone keeps the countdown going, even with the turn already at 0.
  EXPECT_TRUE(g.IsTimerRunning());
  // Half a second takes the match from 100 to 99.5 and the turn from 0 to -0.5. The tick reports
  // the turn as 0.
  h.Step(0.5);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_FLOAT_EQ(ticks[0].first, 99.5f);
  EXPECT_FLOAT_EQ(ticks[0].second, 0.0f);
  EXPECT_FLOAT_EQ(g.RemainingRoundTime(), -0.5f);  // the stored value keeps falling
}

TEST_F(GameTest, ThreeTenthsOfTurnTimeAndAHalfSecondFrameTickZero) {
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", R"({"remaining_game_time":60,"remaining_round_time":1})"));
  h.Step(0.7);
  // Drops the tick of the first step, so one entry remains to check.
  ticks.clear();
  h.Step(0.5);  // 0.3 s left before this frame
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_FLOAT_EQ(ticks[0].second, 0.0f);
  // 60 - 0.7 - 0.5 = 58.8. The turn would be at 1 - 0.7 - 0.5 = -0.2 and is reported as 0. The
  // tolerance allows for rounding in float subtraction.
  EXPECT_NEAR(ticks[0].first, 58.8f, 1e-4);
}

TEST_F(GameTest, AStateWithNoTimeLeftStopsTheCountdownUntilOneWithTimeArrives) {
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", R"({"remaining_game_time":0,"remaining_round_time":0})"));
  h.RunFrames(10);
  EXPECT_TRUE(ticks.empty());
  EXPECT_FALSE(g.IsTimerRunning());
  // The stop isn't final: 5 s of match time starts the countdown again, and one second later the
  // tick shows 4.
  g.OnSocketMessage(Frame("game_state", R"({"remaining_game_time":5,"remaining_round_time":0})"));
  h.Step(1.0);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_FLOAT_EQ(ticks[0].first, 4.0f);
}

TEST_F(GameTest, AnEndedMatchRaisesNoTicksButItsClocksRunOn) {
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", R"({"remaining_game_time":50,"remaining_round_time":10})"));
  h.Step(1.0);
  ASSERT_EQ(ticks.size(), 1u) << "a running match ticks";
  EXPECT_FALSE(g.IsGameEnded());
  g.OnSocketMessage(Frame("game_ended", R"({"winners":["me"],"losers":["op"]})"));
  EXPECT_TRUE(g.IsGameEnded());
  h.Step(1.0);
  h.Step(1.0);
  EXPECT_EQ(ticks.size(), 1u);
  // 50 less one second before the end and two after it. The clocks keep falling although the tick
  // count stands still.
  EXPECT_FLOAT_EQ(g.RemainingGameTime(), 47.0f);
  // A state that comes after the end (a late update) runs the clocks again but starts no ticks: the match is over.
  g.OnSocketMessage(Frame("game_state", R"({"remaining_game_time":30,"remaining_round_time":10})"));
  h.Step(1.0);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_TRUE(g.IsTimerRunning());
  EXPECT_FLOAT_EQ(g.RemainingGameTime(), 29.0f);
}

// --- Failures ----------------------------------------------------------------------------------------------------

TEST_F(GameTest, AThrowingSubscriberIsLoggedAndLaterMessagesAreHandled) {
  Game& g = MakeGame();
  // Added after the recording handler, on the event that the next message raises.
  g.OnTurnChanged.Add([](const std::string&) { throw std::runtime_error("the bar is gone"); });
  // The exception is caught inside OnSocketMessage; if it got out, it would fail the test right
  // here. Its text ends up in the error line.
  g.OnSocketMessage(Frame("turn_changed", R"({"current_turn":"op"})"));
  EXPECT_EQ(Lines(Level::Error), std::vector<std::string>{"[Socket] Error handling message: the bar is gone"});
  seen.clear();
  g.OnSocketMessage(Frame("opened_tile", "3"));
  EXPECT_EQ(seen, std::vector<std::string>{"OnTileQuestionOpened(3)"});
}

TEST_F(GameTest, HugeFramesAreDroppedWithoutHarm) {
  Game& g = MakeGame();
  g.OnSocketMessage(Frame("game_state", StateJson("me")));
  const GameState* before = g.GameState();
  seen.clear();
  // Brackets that balance but nest half a million deep, a text of 1 MiB. A parser that recursed
  // once per level without a limit could run out of stack.
  const std::string nested = std::string(512 * 1024, '[') + std::string(512 * 1024, ']');
  // A number of a million digits with no closing brace, followed by a well-formed message whose
  // type is just as long.
  const std::string garbage = "{\"type\":\"game_state\",\"data\":" + std::string(1 << 20, '9');
  std::string longType = "{\"type\":\"" + std::string(1 << 20, 'x') + "\"}";
  g.OnSocketMessage(nested);
  g.OnSocketMessage(garbage);
  g.OnSocketMessage(longType);
  // Above the longest message of all they are refused before any parser reads them.
  EXPECT_EQ(logs.Count(Level::Error, "[Socket] Error handling message: JSON: a text of "), 3);
  // Just below it they reach the parsers, which refuse them without harm.
  const size_t half = Game::kMaxStateBytes / 2 - 16;
  g.OnSocketMessage(std::string(half, '[') + std::string(half, ']'));
  g.OnSocketMessage("{\"type\":\"game_state\",\"data\":" + std::string(2 * half, '9'));
  g.OnSocketMessage("{\"type\":\"" + std::string(2 * half, 'x') + "\"}");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(g.GameState(), before);
  // The deep nesting and the unclosed number are refused as malformed. The long type is valid
  // JSON, so it gets as far as the dispatcher and is logged as an unhandled type.
  EXPECT_EQ(logs.Count(Level::Error, "[Socket] Error handling message: JSON: malformed text"), 2);
  EXPECT_EQ(logs.Count(Level::Warning, "[Socket] Received unhandled message type: xxxx"), 1);
}

// --- Over a real socket ------------------------------------------------------------------------------------------

TEST_F(GameTest, AsksForTheStateAtStartAndFollowsTheConnection) {
  testing_support::WsScriptServer server(testing_support::WsScript{.answerPings = false});
  // The address and token are set before Connect, and the socket is open before the Game exists,
  // so its start-up finds a live connection to ask over.
  engine::config::Set("socket_url", server.Url());
  TarkamonClient::SetTokenInMemory("tok-game-test-1");
  auto* socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
  engine::Spawn(socket->Connect());
  ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 3000, 0, 1));

  Game& g = MakeGame();
  ASSERT_TRUE(server.WaitFor([&] { return !server.Received().empty(); }));
  EXPECT_EQ(server.Received()[0], R"({"type":"sync_state","data":null,"client_id":"me"})");
  // The Game is the one listener on the socket; the count is checked again after it is destroyed.
  EXPECT_EQ(socket->OnMessage.Count(), 1u);

  server.SendToAll(Frame("game_state", StateJson("op")));
  // The server's text reaches the Game while engine frames run, so waiting without running them
  // would never see the state.
  ASSERT_TRUE(h.RunUntil([&] { return g.GameState() != nullptr; }, 3000, 0, 1));
  EXPECT_EQ(g.GameState()->CurrentTurn, "op");

  engine::Destroy(g.GetNode());
  h.Step(0);
  // A handler left behind would call into a destroyed Game at the next message, which the lines
  // below then send.
  EXPECT_EQ(socket->OnMessage.Count(), 0u);
  server.SendToAll(Frame("game_state", StateJson("me")));
  h.RunUntil([] { return false; }, 50, 0, 1);  // delivered to nobody
  // The fixture's TearDown doesn't reset the configuration, so the test does it itself.
  engine::config::Reset();
}

TEST_F(GameTest, AsksForTheStateAgainEachTimeTheSocketReconnectsUntilTheMatchHasEnded) {
  testing_support::WsScriptServer server(testing_support::WsScript{.answerPings = false});
  engine::config::Set("socket_url", server.Url());
  TarkamonClient::SetTokenInMemory("tok-game-test-2");
  // A fixed jitter takes the randomness out of the retry timing. It is set globally, so it is put
  // back at the end of the test.
  SocketConnection::SetJitter([] { return 0.0; });
  auto* socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
  engine::Spawn(socket->Connect());
  ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 3000, 0, 1));
  // Counts requests by searching each received text; the comparison adds 1 for a match and 0
  // otherwise.
  auto syncs = [&] {
    int n = 0;
    for (const auto& text : server.Received()) n += text.find("\"sync_state\"") != std::string::npos;
    return n;
  };
  // The link drops (what was sent meanwhile is lost) and the retry opens it again.
  auto cutAndReconnect = [&] {
    server.DropAll();
    // The drop must be seen first. Without this wait the next one could succeed at once on the old
    // connection, before it has noticed the cut.
    ASSERT_TRUE(h.RunUntil([&] { return !socket->IsConnectedToSocket(); }, 3000, 0, 1));
    ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 3000, 1.0 / 60, 1));
  };

  Game& g = MakeGame();
  // The first request is counted before any cut, so each later count is due to a reconnection.
  ASSERT_TRUE(server.WaitFor([&] { return syncs() == 1; }));
  server.SendToAll(Frame("game_state", StateJson("op")));
  ASSERT_TRUE(h.RunUntil([&] { return g.GameState() != nullptr; }, 3000, 0, 1));

  cutAndReconnect();
  EXPECT_TRUE(h.RunUntil([&] { return syncs() == 2; }, 3000, 0, 1)) << "asked again after the reconnection";
  cutAndReconnect();
  EXPECT_TRUE(h.RunUntil([&] { return syncs() == 3; }, 3000, 0, 1));

  // The end is handed over directly, not through the server, so the match is surely over before
  // the next cut.
  g.OnSocketMessage(Frame("game_ended", R"({"winners":["op"],"losers":["me"]})"));
  ASSERT_TRUE(g.IsGameEnded());
  cutAndReconnect();
  // Runs the engine a little longer so that an unwanted fourth request would have time to arrive
  // before the count is checked.
  h.RunUntil([] { return false; }, 30, 0, 1);
  EXPECT_EQ(syncs(), 3) << "an ended match asks for nothing";

  SocketConnection::ResetJitter();
  engine::config::Reset();
}

}  // namespace
}  // namespace Tarkamon::testing_game
