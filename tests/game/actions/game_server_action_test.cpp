/*
 * Checks what GameServerAction calls put on the wire and what they note locally for analytics. The
 * fixture connects a real socket to a scripted server, so a test runs an action and then waits
 * until its frame shows up on the other side. The local notes, the last gold action and the
 * pending question slots, are global to the process and are read back straight after the call. A
 * hook gives the actions the current game state, which they need to turn a tile id into its
 * question.
 */
#include "game/actions/game_server_action.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "protocol/wire/game_state.hpp"
#include "services/analytics/analytics_context.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"
#include "support/ws_script_server.hpp"

namespace Tarkamon {
namespace {

// The options are the same four for every question, so tests tell questions apart by id alone.
Question MakeQuestion(std::int64_t id, std::string topic) {
  Question q;
  q.Id = id;
  q.Topic = std::move(topic);
  q.Options = {"a", "b", "c", "d"};
  return q;
}

// The local player "me", a current state with tiles 3, 5 and 12, and an open socket to a server that keeps
// every frame it gets.
class GameServerActionTest : public ::testing::Test {
 protected:
  std::optional<Tarkamon::Session> freshSession;  // a new one for each test
  // The token, user, state hook and socket address are all in place before Connect starts. A
  // failed ASSERT here makes gtest skip the test body, so tests may take an open socket for
  // granted.
  void SetUp() override {
    freshSession.emplace();
    auto user = std::make_shared<User>();
    user->Account.UserId = "me";
    TarkamonClient::SetUser(user);
    TarkamonClient::SetTokenInMemory("tok-actions-99");
    // Question ids are the tile id plus 100: tiles 3, 5 and 12 carry questions 103, 105 and 112. A
    // check on a question id therefore can't pass by picking up the tile id.
    for (int id : {3, 5, 12}) {
      Tile t;
      t.Id = id;
      t.Question = MakeQuestion(100 + id, "tile" + std::to_string(id));
      state.Tiles.push_back(t);
    }
    // The flag is read at each call, not when the hook is set, so a test can take the state away
    // halfway through by clearing hasState.
    AnalyticsContext::Current().CurrentGameState = [this] { return hasState ? &state : nullptr; };
    engine::config::Set("socket_url", server.Url());
    socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
    engine::Spawn(socket->Connect());
    ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 3000, 0, 1));
  }
  void TearDown() override {
    engine::config::Reset();
    freshSession.reset();
  }

  // The frames the server got for the action run by `act`.
  std::vector<std::string> Sent(const std::function<void()>& act) {
    // The count before the action marks where its own frames begin, which lets one test run many
    // actions over the same socket. The wait ends at the first new frame, so this suits actions
    // that send one. On a timeout the result is empty. The check is an EXPECT because ASSERT can't
    // be used in a function that returns a value.
    const size_t before = server.Received().size();
    act();
    EXPECT_TRUE(server.WaitFor([&] { return server.Received().size() > before; }));
    // One local copy supplies both iterators, so they belong to the same vector.
    auto all = server.Received();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }

  testing_support::WsScriptServer server{testing_support::WsScript{.answerPings = false}};
  testing_support::EngineHarness h{0.05};
  engine::log::CaptureSink logs;
  SocketConnection* socket = nullptr;
  GameState state;
  bool hasState = true;
};

// The whole text is compared, so the order of the members counts as well as their values. An empty
// player id goes out as "me" while "bot_1" is sent as given, and a skip is an answer-shaped
// payload with an empty option. Tiles 4 and 7 aren't in the state, yet their actions are sent.
TEST_F(GameServerActionTest, EachActionLeavesAsItsExactText) {
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* text;
  };
  const Case cases[] = {
      {"ready", [] { GameServerAction::Ready(); }, R"({"type":"ready","data":null,"client_id":"me"})"},
      {"find", [] { GameServerAction::FindMatch(); }, R"({"type":"find_match","data":null,"client_id":"me"})"},
      {"cancel", [] { GameServerAction::CancelFindMatch(); },
       R"({"type":"cancel_search","data":null,"client_id":"me"})"},
      {"answer", [] { GameServerAction::AnswerQuestion(5, "تهران", ""); },
       R"({"type":"answer_question","data":{"id":5,"selected_option":"تهران"},"client_id":"me"})"},
      {"answer for a bot", [] { GameServerAction::AnswerQuestion(5, "x", "bot_1"); },
       R"({"type":"answer_question","data":{"id":5,"selected_option":"x"},"client_id":"bot_1"})"},
      {"skip", [] { GameServerAction::SkipQuestion(4); },
       R"({"type":"skip_question","data":{"id":4,"selected_option":""},"client_id":"me"})"},
      {"remove", [] { GameServerAction::RemoveOptions(3); },
       R"({"type":"remove_option","data":{"id":3},"client_id":"me"})"},
      {"remove for a bot", [] { GameServerAction::RemoveOptions(3, "bot_1"); },
       R"({"type":"remove_option","data":{"id":3},"client_id":"bot_1"})"},
      {"open", [] { GameServerAction::OpenedQuestion(7); },
       R"({"type":"open_question","data":{"id":7},"client_id":"me"})"},
      {"hint", [] { GameServerAction::ShowHint(12); }, R"({"type":"show_hint","data":{"id":12},"client_id":"me"})"},
      {"sticker", [] { GameServerAction::SendSticker("st_2"); },
       R"({"type":"sticker","data":{"id":"st_2"},"client_id":"me"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sent(c.act), std::vector<std::string>{c.text});
  }
}

// The task being done says nothing about arrival, so the server side is waited for separately.
TEST_F(GameServerActionTest, SyncStateEndsOnceTheTextIsHandedToTheSocket) {
  auto task = GameServerAction::SyncState();
  ASSERT_TRUE(h.RunUntil([&] { return task.Done(); }, 3000, 0, 1));
  ASSERT_TRUE(server.WaitFor([&] { return server.Received().size() == 1; }));
  EXPECT_EQ(server.Received()[0], R"({"type":"sync_state","data":null,"client_id":"me"})");
}

TEST_F(GameServerActionTest, TheGoldActionsOfTheLocalPlayerAreRemembered) {
  EXPECT_EQ(GameServerAction::LastCoinAction(), "Unknown");
  GameServerAction::OpenedQuestion(3);
  GameServerAction::AnswerQuestion(3, "a");
  EXPECT_EQ(GameServerAction::LastCoinAction(), "Unknown");
  GameServerAction::ShowHint(12);
  EXPECT_EQ(GameServerAction::LastCoinAction(), "GetHint_12");
  GameServerAction::RemoveOptions(5);
  EXPECT_EQ(GameServerAction::LastCoinAction(), "ReduceOptions_5");
  // A bot's removal must leave the name alone, or a later coin refusal would be blamed on
  // something the player didn't do.
  GameServerAction::RemoveOptions(3, "bot_1");
  EXPECT_EQ(GameServerAction::LastCoinAction(), "ReduceOptions_5");
  GameServerAction::RemoveOptions(3, "me");  // the own id counts as the local player
  EXPECT_EQ(GameServerAction::LastCoinAction(), "ReduceOptions_3");
  GameServerAction::SendSticker("st_9");
  EXPECT_EQ(GameServerAction::LastCoinAction(), "Sticker_st_9");
}

TEST_F(GameServerActionTest, TheQuestionOfTheTileIsNotedOnlyForTheLocalPlayer) {
  GameServerAction::AnswerQuestion(5, "x", "");
  ASSERT_TRUE(MatchAnalytics::pendingAnswer().has_value());
  EXPECT_EQ(MatchAnalytics::pendingAnswer()->Id, 105);
  // Emptied by hand so that the check after the bot's answer shows that nothing was written.
  MatchAnalytics::pendingAnswer().reset();
  GameServerAction::AnswerQuestion(5, "x", "bot_1");
  EXPECT_FALSE(MatchAnalytics::pendingAnswer().has_value());

  GameServerAction::RemoveOptions(12);
  ASSERT_TRUE(MatchAnalytics::pendingReduceOptions().has_value());
  EXPECT_EQ(MatchAnalytics::pendingReduceOptions()->Id, 112);
  // The slot is left full this time: 112 afterwards means the bot's call neither replaced it with
  // 103 nor cleared it.
  GameServerAction::RemoveOptions(3, "bot_1");
  EXPECT_EQ(MatchAnalytics::pendingReduceOptions()->Id, 112);

  GameServerAction::ShowHint(3);
  ASSERT_TRUE(MatchAnalytics::pendingHint().has_value());
  EXPECT_EQ(MatchAnalytics::pendingHint()->Id, 103);
}

TEST_F(GameServerActionTest, WithoutAStateOrTileTheSlotIsEmptiedAndTheActionStillLeaves) {
  GameServerAction::ShowHint(3);
  ASSERT_TRUE(MatchAnalytics::pendingHint().has_value());
  // The slot held question 103 from the call before. Keeping it would credit the next hint to the
  // wrong question.
  GameServerAction::ShowHint(99);  // no such tile
  EXPECT_FALSE(MatchAnalytics::pendingHint().has_value());
  hasState = false;
  GameServerAction::AnswerQuestion(3, "a");
  EXPECT_FALSE(MatchAnalytics::pendingAnswer().has_value());
  ASSERT_TRUE(server.WaitFor([&] { return server.Received().size() == 3; }));
}

TEST_F(GameServerActionTest, AClosedSocketDropsActionsSilentlyAndSyncStateEndsAtOnce) {
  socket->Disconnect();
  // Drops whatever the disconnect logged, so the final check covers the actions alone.
  logs.Clear();
  GameServerAction::Ready();
  GameServerAction::ShowHint(12);
  EXPECT_EQ(GameServerAction::LastCoinAction(), "GetHint_12");  // the bookkeeping is done all the same
  auto task = GameServerAction::SyncState();
  EXPECT_TRUE(task.Done());
  // The condition never holds, so this just keeps the engine running for a while to give a stray
  // frame the chance to arrive.
  h.RunUntil([] { return false; }, 30, 0, 1);
  EXPECT_TRUE(server.Received().empty());
  EXPECT_TRUE(logs.Entries().empty());
}

}  // namespace
}  // namespace Tarkamon
