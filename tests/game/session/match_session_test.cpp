/*
 * Drives MatchMaker and GameSession through a match being found, using frames raised by hand on a
 * socket that isn't connected. A matched_player frame goes from the socket's OnMessage to
 * MatchMaker, then to GameSession, which loads the opponent's flag, flag base and castle before
 * storing the opponent; after that MatchMaker moves to the match scene. Loads finish in a later
 * frame of the main loop, so a test has to run frames between delivering a message and checking
 * its outcome. Results are read from the session, the scene name and the captured logs, feedback
 * and analytics.
 */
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
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "game/session/fake_content.hpp"
#include "game/session/game_session.hpp"
#include "game/session/match_maker.hpp"
#include "net/socket/socket_connection.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"
#include "support/recording_feedback.hpp"

namespace Tarkamon {
namespace {

using engine::log::Level;

// The appearance is pasted in raw after is_bot, so it must be empty or begin with a comma, as
// kFullLook does. The name is not escaped and also makes the user id: "Ali" gives "op-Ali".
std::string Matched(const std::string& name, const std::string& appearance, bool reconnect = false) {
  return R"({"type":"matched_player","data":{"display_name":")" + name +
         R"(","picture_url":"","score":120,"is_reconnect":)" + (reconnect ? "true" : "false") + R"(,"user_id":"op-)" +
         name + R"(","is_bot":false)" + appearance + "}}";
}
const std::string kFullLook = R"(,"appearance":{"flag":"f1","flag_base":"b1","castle":"c1"})";

// The menu scene with a MatchMaker ("Match" is its match scene), over a persistent socket connection (not
// connected: the test raises its OnMessage as the connection's update would) and match session.
class MatchSessionTest : public ::testing::Test {
 protected:
  std::optional<Tarkamon::Session> freshSession;  // a new one for each test
  void SetUp() override {
    // The loader, the analytics service and its sinks are shared by the whole process, so they are
    // set afresh before the engine builds anything that uses them.
    loads = testing_content::InstallStandardItems();
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    sinkId = engine::analytics::AddSink(analytics);
    freshSession.emplace();
    // The builder runs when the scene is loaded, so maker stays null until LoadScene("Menu") has
    // taken effect. gameScene has to equal the name registered for the match scene below.
    h.Engine().RegisterScene("Menu", [this](engine::Scene& s) {
      maker = s.CreateRoot("MatchMaker")->AddComponent<MatchMaker>();
      maker->gameScene = "Match";
    });
    h.Engine().RegisterScene("Match", [](engine::Scene& s) { s.CreateRoot("Map"); });
    // Made outside the scene builders because both must live on when Menu gives way to Match.
    socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
    session = engine::CreateNode("Session")->AddComponent<GameSession>();
    h.Engine().LoadScene("Menu");
    // Without this step a delivered frame would reach no subscriber and the test would wait in
    // vain.
    h.Step();  // the MatchMaker starts and subscribes
  }
  // Runs before the fixture's members are destroyed, so the engine and the session are still alive
  // here.
  void TearDown() override {
    engine::analytics::RemoveSink(sinkId);
    testing_content::UninstallItems();
  }

  // The handlers run inside this call, up to their first wait; what comes after the wait needs
  // frames from RunUntil or h.
  void Deliver(const std::string& text) { socket->RaiseMessageForTest(text); }
  bool RunUntil(const std::function<bool()>& pred) { return h.RunUntil(pred, 20); }
  std::string SceneName() { return h.Engine().ActiveScene() ? h.Engine().ActiveScene()->Name() : ""; }

  // Members are destroyed in reverse order: the captures below go first, then the engine, and
  // freshSession last.
  testing_support::EngineHarness h{0.05};
  engine::log::CaptureSink logs;
  std::shared_ptr<engine::analytics::CaptureSink> analytics = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  std::shared_ptr<std::vector<std::string>> loads;
  testing_support::RecordingFeedback feedback;
  // A reference into feedback, so it must be declared after it.
  std::vector<std::string>& sounds = feedback.played;
  // Plain pointers to components owned by their nodes. maker dangles once Menu has been replaced,
  // so don't use it after the switch to Match.
  SocketConnection* socket = nullptr;
  GameSession* session = nullptr;
  MatchMaker* maker = nullptr;
};

// --- MatchMaker ------------------------------------------------------------------------------------------------

TEST_F(MatchSessionTest, AMatchedPlayerIsLoadedStoredAnnouncedAndTakesUsToTheMatch) {
  EXPECT_EQ(socket->OnMessage.Count(), 1u);
  // Opens a search, so that the analytics check at the end has one to report as matched.
  MatchAnalytics::BeginSearch();
  Deliver(Matched("Ali", kFullLook));
  ASSERT_TRUE(RunUntil([&] { return SceneName() == "Match"; }));

  const MatchedPlayer* p = session->MatchedPlayer();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->DisplayName, "Ali");
  EXPECT_EQ(p->UserID, "op-Ali");
  ASSERT_NE(p->FlagSO, nullptr);
  EXPECT_EQ(p->FlagSO->Name(), "f1");
  ASSERT_NE(p->FlagBaseSO, nullptr);
  ASSERT_NE(p->CastleSO, nullptr);
  EXPECT_EQ(feedback.requests, (std::vector<std::string>{"play SFX_FoundMatch_4", "vibrate 25"}));
  // The order matters: the opponent is stored before the match is announced, so the match scene
  // finds it in the session.
  EXPECT_EQ(logs.Messages(Level::Info),
            (std::vector<std::string>{"GameSession stored matched player: Ali", "[Socket] Player Matched: Ali"}));
  EXPECT_TRUE(logs.Messages(Level::Error).empty());
  // The menu and its MatchMaker are gone with the scene change, and so is its subscription.
  EXPECT_EQ(socket->OnMessage.Count(), 0u);
  // MatchFound ended the search: the next start reports the match made.
  analytics->Clear();
  MatchAnalytics::Start(false);
  auto names = analytics->DesignNames();
  ASSERT_FALSE(names.empty());
  // rfind from position 0 is a starts-with test; the rest of the name is left open.
  EXPECT_EQ(names[0].rfind("Matchmaking:MatchMade:Table_1_", 0), 0u) << names[0];
}

TEST_F(MatchSessionTest, TheThreeItemsLoadAtOnce) {
  Deliver(Matched("Ali", kFullLook));
  // Checked right after Deliver with no frame run. The fake loader completes nothing before the
  // next frame, so loading one item after another would show just the flag here.
  EXPECT_EQ(*loads, (std::vector<std::string>{"Assets/GameData/Flags/f1.asset", "Assets/GameData/FlagBases/b1.asset",
                                              "Assets/GameData/Castles/c1.asset"}));
  EXPECT_EQ(session->MatchedPlayer(), nullptr);  // nothing is stored before all three have finished
  ASSERT_TRUE(RunUntil([&] { return session->MatchedPlayer() != nullptr; }));
}

// The key is present but its file isn't, which costs only that item: CastleSO stays null, one
// error is logged and the match goes on. Compare the row "no castle key" in the next test, where
// the missing key stops the match.
TEST_F(MatchSessionTest, AnUnknownCastleStillLeadsToTheMatchWithoutACastle) {
  Deliver(Matched("Sara", R"(,"appearance":{"flag":"f1","flag_base":"b1","castle":"c404"})"));
  ASSERT_TRUE(RunUntil([&] { return SceneName() == "Match"; }));
  ASSERT_NE(session->MatchedPlayer(), nullptr);
  EXPECT_EQ(session->MatchedPlayer()->CastleSO, nullptr);
  EXPECT_NE(session->MatchedPlayer()->FlagSO, nullptr);
  EXPECT_EQ(logs.Count(Level::Error, "Failed to load asset at: Assets/GameData/Castles/c404.asset"), 1);
}

TEST_F(MatchSessionTest, FailuresAreLoggedAndKeepUsOnTheMenu) {
  struct Case {
    const char* name;
    std::string frame;
    const char* error;
  };
  // The rows fail at different depths: the text, the envelope, the data, then the appearance. In
  // the last one 0xC3 opens a two-byte character and 0x28 can't continue it; just the start of
  // that error is given, as Count accepts part of a message.
  const Case cases[] = {
      {"no appearance", Matched("Ali", ""),
       "[Socket] Error handling message: The given key 'flag' was not present in the dictionary."},
      {"no castle key", Matched("Ali", R"(,"appearance":{"flag":"f1","flag_base":"b1"})"),
       "[Socket] Error handling message: The given key 'castle' was not present in the dictionary."},
      {"no data", R"({"type":"matched_player"})",
       "[Socket] Error handling message: Message of type 'matched_player' did not contain a 'data' field."},
      {"null data", R"({"type":"matched_player","data":null})",
       "[Socket] Error handling message: Message of type 'matched_player' carried null data."},
      {"wrong kind", R"({"type":"matched_player","data":{"score":"high"}})",
       "[Socket] Error handling message: JSON member 'score': expected a number, got string"},
      {"not JSON", "matched_player", "[Socket] Error handling message: JSON: malformed text"},
      {"an array", "[]", "[Socket] Error handling message: JSON: expected a JSON object, got array"},
      {"a status that is not text", R"({"type":"status","data":{"s":1}})",
       "[Socket] Error handling message: JSON: expected a string, got object"},
      {"invalid UTF-8", "{\"type\":\"status\",\"data\":\"\xc3\x28\"}", "[Socket] Error handling message: JSON:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so the count of 1 below holds per row only with the log emptied.
    // Sharing also shows that a failed frame leaves MatchMaker subscribed for the next one.
    logs.Clear();
    Deliver(c.frame);
    // Gives a wrongly started load or scene change time to show before the checks that nothing
    // happened.
    h.RunFrames(5);
    EXPECT_EQ(logs.Count(Level::Error, c.error), 1);
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_EQ(session->MatchedPlayer(), nullptr);
    EXPECT_TRUE(sounds.empty());
  }
}

TEST_F(MatchSessionTest, StatusIsLoggedAndOtherTypesAreWarnedAbout) {
  Deliver(R"({"type":"status","data":"searching"})");
  Deliver(R"({"type":"game_state","data":{}})");
  Deliver(R"({"data":"x"})");
  // An empty type is treated like an absent one, hence two equal errors below, while an unknown
  // type is just a warning.
  Deliver(R"({"type":""})");
  EXPECT_EQ(logs.Messages(Level::Info), std::vector<std::string>{"[Socket] Status: searching"});
  EXPECT_EQ(logs.Messages(Level::Warning), std::vector<std::string>{"Received unhandled message type: game_state"});
  EXPECT_EQ(logs.Messages(Level::Error),
            (std::vector<std::string>{"[Socket] Received a message without a 'type' field!",
                                      "[Socket] Received a message without a 'type' field!"}));
  h.RunFrames(3);
  EXPECT_EQ(SceneName(), "Menu");
}

TEST_F(MatchSessionTest, ASecondMatchedPlayerDuringTheFirstIsHandledToo) {
  Deliver(Matched("Ali", kFullLook));
  // Sent before any frame has run, so the first opponent's items are still loading. Both frames
  // are carried through, and the later one is what the session keeps.
  Deliver(Matched("Babak", kFullLook));
  ASSERT_TRUE(RunUntil([&] { return SceneName() == "Match"; }));
  EXPECT_EQ(logs.Count(Level::Info, "[Socket] Player Matched: "), 2);
  EXPECT_EQ(session->MatchedPlayer()->DisplayName, "Babak");
}

// --- GameSession -----------------------------------------------------------------------------------------------

TEST_F(MatchSessionTest, TheNextOpponentReplacesThePreviousOne) {
  MatchedPlayer first;
  first.DisplayName = "Ali";
  first.Appearance = {{"flag", "f1"}, {"flag_base", "b1"}, {"castle", "c1"}};
  auto t1 = session->SetMatchedPlayer(first);
  ASSERT_TRUE(RunUntil([&] { return t1.Done(); }));
  const MatchedPlayer* stored = session->MatchedPlayer();

  MatchedPlayer broken;
  broken.DisplayName = "Broken";
  broken.Appearance = {{"flag", "f1"}};
  auto t2 = session->SetMatchedPlayer(broken);
  // Done without running a frame: the missing flag_base key ends the task before it waits for
  // anything. The exception is kept in the task and comes out of Result().
  ASSERT_TRUE(t2.Done());
  EXPECT_THROW(t2.Result(), std::out_of_range);
  // A failed call leaves the earlier opponent in place, down to the same pointer.
  EXPECT_EQ(session->MatchedPlayer(), stored);

  // Copies the appearance as well, so this call has the three keys it needs.
  MatchedPlayer second = first;
  second.DisplayName = "Babak";
  second.IsReconnect = true;
  auto t3 = session->SetMatchedPlayer(second);
  ASSERT_TRUE(RunUntil([&] { return t3.Done(); }));
  EXPECT_EQ(session->MatchedPlayer()->DisplayName, "Babak");
  EXPECT_TRUE(session->MatchedPlayer()->IsReconnect);
}

TEST_F(MatchSessionTest, ResetForgetsTheOpponent) {
  MatchedPlayer p;
  p.DisplayName = "Ali";
  p.Appearance = {{"flag", "f1"}, {"flag_base", "b1"}, {"castle", "c1"}};
  auto t = session->SetMatchedPlayer(p);
  ASSERT_TRUE(RunUntil([&] { return t.Done(); }));
  session->ResetSession();
  EXPECT_EQ(session->MatchedPlayer(), nullptr);
  EXPECT_EQ(logs.Count(Level::Info, "GameSession data reset."), 1);
}

TEST_F(MatchSessionTest, TheSessionOutlivesSceneChangesAndASecondCopyRemovesItself) {
  auto* copy = engine::CreateNode("Session copy")->AddComponent<GameSession>();
  (void)copy;
  // The copy needs a frame to notice that an instance exists and remove itself; don't use the copy
  // pointer after this.
  h.Step();
  EXPECT_EQ(GameSession::Instance(), session);
  h.Engine().LoadScene("Match");
  h.Step();
  EXPECT_EQ(GameSession::Instance(), session);
  // A count of 1 proves two things at once: the copy is gone, and loading Match neither destroyed
  // the session nor added another.
  EXPECT_EQ(h.Engine().FindObjectsOfType<GameSession>().size(), 1u);
}

}  // namespace
}  // namespace Tarkamon
