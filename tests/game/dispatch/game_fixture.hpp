// A match scene's Game in a fresh engine on the virtual clock, with the local player "me", captured log lines and
// analytics events, and the collaborator hooks recorded: every raised event, floating text, sound and call of the
// players bar lands in `seen` as a short line ("OnTurnChanged(op)", "hover player_turn", "play SFX_StartWar_2").
#pragma once

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/fake_content.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/api/session_analytics_hooks.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "services/analytics/analytics_context.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/analytics/resource_event.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"
#include "support/recording_feedback.hpp"

namespace Tarkamon::testing_game {

// Doubled braces are fmt's escape for literal ones. The placeholders are filled as turn, turn
// time, match time, map, which is not the parameter order: StateJson("me", 100, 0) means 100 s
// left in the match and 0 s in the turn. Tests depend on the fixed parts: round 1, tile 0 with
// question 11 at level 2, tile 1 with question 12 at level 1, and 3 stars and 70 coins for "me".
inline std::string StateJson(const std::string& turn, int gameTime = 300, int roundTime = 20,
                             const std::string& map = "map_1") {
  return fmt::format(R"({{"round_number":1,"max_turn_actions":2,"max_time_per_turn":20,"turn_actions_left":2,
    "current_turn":"{}","remaining_round_time":{},"remaining_game_time":{},"last_opened_tile_id":0,
    "tiles":[{{"id":0,"question":{{"id":11,"text":"q0","options":["a","b","c","d"],"topic":"تاریخ",
    "difficulty_level":2}},"player_id":"me","gold":0}},{{"id":1,"question":{{"id":12,"text":"q1",
    "options":["a","b","c","d"],"topic":"ریاضی","difficulty_level":1}},"player_id":"","gold":5}}],
    "scores":{{"me":3,"op":1}},"map_id":"{}","coins":{{"me":70,"op":40}}}})",
                     turn, roundTime, gameTime, map);
}

// The data is pasted in as raw JSON, so a string must bring its own quotes: "7" becomes the number
// 7 and "\"7\"" a string. Nothing is escaped or validated, which is what lets tests build broken
// frames.
inline std::string Frame(const std::string& type, const std::string& data) {
  return R"({"type":")" + type + R"(","data":)" + data + "}";
}

class GameTest : public ::testing::Test {
 protected:
  std::optional<Tarkamon::Session> freshSession;  // a new one for each test
  void SetUp() override {
    // The session comes first, and the user is set once it exists.
    freshSession.emplace();
    auto user = std::make_shared<User>();
    user->Account.UserId = "me";
    user->Stats.GameCount = 4;
    TarkamonClient::SetUser(user);
    SessionAnalyticsHooks::Install();
    engine::settings::Install(nullptr);
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    // Added after the service has been initialised, so events from that step don't reach the
    // capture. The id is kept because TearDown needs it to remove the sink.
    sinkId = engine::analytics::AddSink(analytics);
    feedback.onRequest = [this](const std::string& request) { seen.push_back(request); };
    testing_content::InstallStandardItems();
  }

  void TearDown() override {
    engine::analytics::RemoveSink(sinkId);
    testing_content::UninstallItems();
    freshSession.reset();
  }

  // Creates the Game and runs its first frame (its start-up).
  Game& MakeGame() {
    game = engine::CreateNode("Game")->AddComponent<Game>();
    // Recording starts before the first frame, so what the start-up does is captured too. With
    // music on, `seen` therefore already holds "volume Music 0.1" when MakeGame returns, and tests
    // that compare the whole list clear it first.
    Record(*game);
    h.Step();
    return *game;
  }

  // Handlers and the feedback hook append to the same list, so its order is the order of effects
  // across events, sounds and floating texts. A test that compares the list is also checking that
  // sequence.
  void Record(Game& g) {
    g.OnGameStateUpdated.Add([this](const GameState& s) { seen.push_back("OnGameStateUpdated(" + s.MapID + ")"); });
    // Ticks are kept apart as number pairs, match time first and turn time second, so they can be
    // compared with a tolerance and don't mix with the lines in `seen`.
    g.OnTimerTick.Add([this](float a, float b) { ticks.push_back({a, b}); });
    g.OnAnswerReceived.Add([this](const AnswerResult& r) {
      seen.push_back(fmt::format("OnAnswerReceived({},{})", r.Correct, r.CorrectAnswer));
    });
    g.OnOptionRemoved.Add([this](const RemovedOptionResponse& r) {
      seen.push_back(fmt::format("OnOptionRemoved({})", fmt::join(r.RemovedIndexes, ",")));
    });
    g.OnGameEnd.Add([this](const GameEndModel& m) {
      seen.push_back(fmt::format("OnGameEnd({}|{})", fmt::join(m.Winners, ","), fmt::join(m.Losers, ",")));
    });
    g.OnTurnChanged.Add([this](const std::string& t) { seen.push_back("OnTurnChanged(" + t + ")"); });
    g.OnGameStarted.Add([this](const std::string& t) { seen.push_back("OnGameStarted(" + t + ")"); });
    g.OnStickerReceived.Add([this](const std::string& id, bool other) {
      seen.push_back(fmt::format("OnStickerReceived({},{})", id, other));
    });
    g.OnShowHint.Add([this](const std::string& hint) { seen.push_back("OnShowHint(" + hint + ")"); });
    g.OnTileQuestionOpened.Add(
        [this](std::int32_t id) { seen.push_back(fmt::format("OnTileQuestionOpened({})", id)); });
    g.OnGoldEarned.Add([this](const GameEarndGold& gold) {
      seen.push_back(fmt::format("OnGoldEarned({},{},{})", gold.TileID, gold.UserID, gold.Value));
    });
    g.OnEndGameRewardReceived.Add([this](const EndGameReward& r, bool win) {
      seen.push_back(fmt::format("OnEndGameRewardReceived({},{},{},{})", r.RewardRarity, r.Score, r.Xp, win));
    });
  }

  // Sets the session's opponent (loads complete in the next frame).
  void SetOpponent(const std::string& id, bool isBot, bool isReconnect) {
    // An existing session is reused, so a second call changes the opponent instead of adding
    // another session.
    auto* session = GameSession::Instance();
    if (!session) session = engine::CreateNode("Session")->AddComponent<GameSession>();
    MatchedPlayer p;
    p.UserID = id;
    p.DisplayName = "Opponent";
    p.IsBot = isBot;
    p.IsReconnect = isReconnect;
    p.Appearance = {{"flag", "f1"}, {"flag_base", "b1"}, {"castle", "c1"}};
    auto task = session->SetMatchedPlayer(p);
    // The harness has to run frames for the load to finish. A failed ASSERT leaves this helper,
    // not the calling test.
    ASSERT_TRUE(h.RunUntil([&] { return task.Done(); }, 10));
    task.Result();
  }

  std::vector<std::string> DesignNames() const { return analytics->DesignNames(); }
  std::vector<engine::analytics::Event> Of(engine::analytics::EventKind kind) const { return analytics->Events(kind); }
  std::vector<std::string> Lines(engine::log::Level level) const { return logs.Messages(level); }

  testing_support::EngineHarness h{0.05};
  engine::log::CaptureSink logs;
  // Shared with the analytics layer, while the fixture keeps its own handle to read the events
  // back.
  std::shared_ptr<engine::analytics::CaptureSink> analytics = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  // The last Game that MakeGame created. It isn't owned here, and it dangles once a test destroys
  // the node.
  Game* game = nullptr;
  std::vector<std::string> seen;
  testing_support::RecordingFeedback feedback;
  std::vector<std::pair<float, float>> ticks;
};

}  // namespace Tarkamon::testing_game
