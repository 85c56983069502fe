/*
 * Follows a match search from the tap on play to its end by cancel, timeout or refusal, and checks
 * the panel that covers a lost connection. The set-up connects the socket and opens the menu; each
 * test then taps buttons, moves virtual time on and compares what the panel shows with the frames
 * the server kept. The search counts engine time while the socket needs real time, so the helpers
 * let both pass.
 */
#include "screens/menu/search/menu_searching_panel.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/async/task.hpp"
#include "engine/store/config.hpp"
#include "engine/time/time.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/menu/menu_fixture.hpp"
#include "support/ws_script_server.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

// The menu over a real socket to a loopback server that keeps every frame it gets.
class SearchingPanelTest : public menu_test::MenuFixture {
 protected:
  // User, token and address are in place before the socket connects, and the menu opens only once
  // it has. The wait uses a time step of 0, so the connection takes real time but no virtual
  // seconds. A failed assertion here keeps the test body from running.
  void SetUp() override {
    TarkamonClient::SetUser(menu_test::MakeUser(50, 0, 0, "Sara"));
    TarkamonClient::SetTokenInMemory("tok-search-42");
    engine::config::Set("socket_url", server.Url());
    socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
    engine::Spawn(socket->Connect());
    ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 3000, 0, 1));
    OpenMenu();
    panel = UiController::Instance()->GetPanel<Menu_SearchingPanel>();
    ASSERT_NE(panel, nullptr);
  }
  // The address belongs to this test's own server, so it must not stay in the shared configuration
  // for the next test.
  void TearDown() override { engine::config::Reset(); }

  // Frames of a type the server got; waits a little real time for frames in flight.
  int Received(const std::string& type) {
    // The wait also gives a count of 0 its meaning: without it a frame still on its way would be
    // missed and the check would pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    int n = 0;
    for (const auto& f : server.Received())
      if (f.find("\"type\":\"" + type + "\"") != std::string::npos) ++n;
    return n;
  }
  bool Open() { return panel->GetNode()->ActiveInHierarchy(); }
  // Virtual seconds, with a little real time between frames so the socket's keep-alive answers keep up.
  void Run(double seconds, double dt = 0.05) {
    const double end = engine::Time::TimeSeconds() + seconds;
    // The tolerance absorbs the rounding of many small steps; without it 50 steps of 0.05 could
    // end just short of 2.5 and cost an extra frame.
    h.RunUntil([&] { return engine::Time::TimeSeconds() >= end - 1e-9; }, 100000, dt, 1);
  }
  int Designs(const std::string& prefix) {
    int n = 0;
    for (const auto& name : analytics->DesignNames()) n += name.rfind(prefix, 0) == 0;
    return n;
  }

  testing_support::WsScriptServer server{testing_support::WsScript{.answerPings = true}};
  SocketConnection* socket = nullptr;
  Menu_SearchingPanel* panel = nullptr;
};

TEST_F(SearchingPanelTest, PlayOpensTheSearchWhichCountsSecondsAndAsksAfterThreeSeconds) {
  TapNode("playButton");
  ASSERT_TRUE(Open());
  EXPECT_EQ(TextOf("TimerText"), "۱");
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "SFX_battle"), 1);
  EXPECT_EQ(Designs("Matchmaking:Start"), 1);
  // The counter starts at 1, so after 2.5 s it has gone up twice and shows 3. The further 0.6 s
  // makes 3.1 s, just past the moment of asking.
  Run(2.5);
  EXPECT_EQ(TextOf("TimerText"), "۳");
  EXPECT_FALSE(panel->Active());
  EXPECT_EQ(Received("find_match"), 0);
  Run(0.6);
  EXPECT_TRUE(panel->Active());
  EXPECT_EQ(Received("find_match"), 1);
}

TEST_F(SearchingPanelTest, CancellingWithinThreeSecondsSendsNothingButIsStillRecorded) {
  TapNode("playButton");
  Run(2);
  TapNode("disconnectButton");
  EXPECT_FALSE(Open());
  // Running on to 5 s in all shows that the request was dropped by the cancel and not merely late.
  Run(3);
  EXPECT_EQ(Received("find_match"), 0);
  EXPECT_EQ(Received("cancel_search"), 0);
  EXPECT_EQ(Designs("Matchmaking:Cancel"), 1) << ::testing::PrintToString(analytics->DesignNames());
}

TEST_F(SearchingPanelTest, CancellingAfterTenSecondsWithdrawsTheSearchOnce) {
  TapNode("playButton");
  Run(10);
  TapNode("disconnectButton");
  EXPECT_FALSE(Open());
  EXPECT_EQ(Received("find_match"), 1);
  EXPECT_EQ(Received("cancel_search"), 1);
}

TEST_F(SearchingPanelTest, WithoutAMatchTheSearchEndsAfterTheCounterShowed59) {
  TapNode("playButton");
  // Starting from 1, the counter reaches 59 after 58 whole seconds, so 58.5 s falls inside its
  // last second and 59.5 s lies past the end. The coarser step needs 234 frames where the default
  // would need 1170.
  Run(58.5, 0.25);
  EXPECT_TRUE(Open());
  EXPECT_EQ(TextOf("TimerText"), "۵۹");
  Run(1);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Received("cancel_search"), 1);
}

TEST_F(SearchingPanelTest, OpeningAgainStartsAfresh) {
  TapNode("playButton");
  Run(5);
  TapNode("disconnectButton");
  TapNode("playButton");
  ASSERT_TRUE(Open());
  EXPECT_EQ(TextOf("TimerText"), "۱");
  EXPECT_FALSE(panel->Active());
  // The server's count runs over both openings: the first one asked within its 5 s, and the second
  // adds its own only after 3 s of its own time, here at 3.2 s.
  Run(2);
  EXPECT_EQ(Received("find_match"), 1);  // only the first opening's so far
  Run(1.2);
  EXPECT_EQ(Received("find_match"), 2);
}

TEST_F(SearchingPanelTest, PlayRefusesBelow50Gold) {
  // One below the limit, set after the menu opened, so the check has to read the wallet at the
  // tap.
  TarkamonClient::User()->Wallet.Gold = 49;
  analytics->Clear();
  TapNode("playButton");
  EXPECT_FALSE(Open());
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:NoCoinPanel:EnterToMatch:Table_1"});
  EXPECT_EQ(feedback.hoverTexts, std::vector<std::string>{"no_gold"});
}

}  // namespace
}  // namespace Tarkamon

namespace Tarkamon {
namespace {

TEST_F(SearchingPanelTest, TheConnectionPanelShowsWhileTheSocketIsDown) {
  EXPECT_FALSE(Find("NoConnectionMenu")->ActiveInHierarchy());
  server.DropAll();
  ASSERT_TRUE(h.RunUntil([&] { return !socket->IsConnectedToSocket(); }, 3000, 0.05, 1));
  // The wait ends as soon as the socket's state changes; one more frame lets the panel follow it.
  h.Step();
  EXPECT_TRUE(Find("NoConnectionMenu")->ActiveInHierarchy());
  ASSERT_TRUE(h.RunUntil([&] { return socket->IsConnectedToSocket(); }, 6000, 0.05, 1));  // its own retry
  h.Step();
  EXPECT_FALSE(Find("NoConnectionMenu")->ActiveInHierarchy());
}

}  // namespace
}  // namespace Tarkamon
