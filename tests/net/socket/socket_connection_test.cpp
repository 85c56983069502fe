#include "net/socket/socket_connection.hpp"

#include <gtest/gtest.h>

#include "engine/async/task.hpp"
#include "engine/json/raw.hpp"
#include "net/socket/network_monitor.hpp"
#include "net/socket/socket_fixture.hpp"
#include "protocol/wire/game_message.hpp"

namespace Tarkamon::testing_socket {
namespace {

using engine::log::Level;
using testing_support::WsScript;
using testing_support::WsScriptServer;

// --- Connecting ------------------------------------------------------------------------------------------------

TEST_F(SocketTest, OpensWithTheTokenHeaderAndRaisesConnected) {
  WsScriptServer server;
  int connected = 0;
  socket->OnSocketConnected.Add([&] { ++connected; });
  UseServer(server);
  auto attempt = socket->Connect();
  ASSERT_TRUE(Pump([&] { return attempt.Done(); }));
  EXPECT_TRUE(attempt.Result());
  EXPECT_TRUE(socket->IsConnectedToSocket());
  EXPECT_FALSE(socket->IsConnecting());
  EXPECT_EQ(connected, 1);
  EXPECT_EQ(server.LastRequestHeaders()["Token"], kToken);
  EXPECT_EQ(InfoCount("[Socket] Connecting... (1/3)"), 1);
  EXPECT_EQ(InfoCount("[Socket] Connected."), 1);
  EXPECT_FALSE(AnyLogContains(kToken));
}

// A caller that awaits Connect() (the start-up's socket step) must see the connection open when it resumes.
TEST_F(SocketTest, AnAwaiterResumesAfterTheOpenHasBeenHandled) {
  WsScriptServer server;
  UseServer(server);
  int connected = 0;
  socket->OnSocketConnected.Add([&] { ++connected; });
  std::optional<bool> result;
  bool openAtResume = false, connectingAtResume = true;
  int connectedAtResume = -1;
  auto caller = [&]() -> engine::Task<void> {
    engine::Task<bool> attempt = socket->Connect();
    result = co_await attempt;
    openAtResume = socket->IsConnectedToSocket();
    connectingAtResume = socket->IsConnecting();
    connectedAtResume = connected;
  };
  auto task = caller();
  ASSERT_TRUE(Pump([&] { return task.Done(); }));
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
  EXPECT_TRUE(openAtResume);
  EXPECT_FALSE(connectingAtResume);
  EXPECT_EQ(connectedAtResume, 1);
}

TEST_F(SocketTest, WithoutATokenNothingIsTriedAndNoRetryFollows) {
  TarkamonClient::SetTokenInMemory("");
  UseRefusedPort();
  auto attempt = socket->Connect();
  ASSERT_TRUE(attempt.Done());
  EXPECT_FALSE(attempt.Result());
  EXPECT_EQ(LogCount(Level::Error, "[Socket] Token is null."), 1);
  EXPECT_FALSE(socket->RetryScheduled());
  EXPECT_FALSE(socket->HasClient());
}

TEST_F(SocketTest, ASecondConnectWhileOneRunsIsRefusedAndOneWhileOpenSucceeds) {
  WsScriptServer server(WsScript{.handshakeDelayMs = 100});
  UseServer(server);
  auto first = socket->Connect();
  auto second = socket->Connect();
  ASSERT_TRUE(second.Done());
  EXPECT_FALSE(second.Result());
  EXPECT_EQ(LogCount(Level::Warning, "[Socket] Already connecting."), 1);
  ASSERT_TRUE(Pump([&] { return first.Done(); }));
  EXPECT_TRUE(first.Result());

  auto third = socket->Connect();
  ASSERT_TRUE(third.Done());
  EXPECT_TRUE(third.Result());
  EXPECT_EQ(LogCount(Level::Warning, "[Socket] Already open/connecting."), 1);
  // The server counts a connection once its accept completes, which can come after the client saw the open.
  ASSERT_TRUE(Pump([&] { return server.Accepted() >= 1; }));
  EXPECT_EQ(server.Accepted(), 1);
}

// Each way an attempt can fail reports both an error and a close event; the two must schedule one retry.
class FailedAttemptTest : public SocketTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailedAttemptTest, SchedulesExactlyOneRetry) {
  std::optional<WsScriptServer> server;
  if (GetParam()) {
    server.emplace(WsScript{.refuseStatus = GetParam()});
    UseServer(*server);
  } else {
    UseRefusedPort();
  }
  auto attempt = socket->Connect();
  ASSERT_TRUE(Pump([&] { return attempt.Done(); }));
  EXPECT_FALSE(attempt.Result());
  Pump([&] { return InfoCount("[Socket] Closed: ") > 0; }, 300);
  Pump([] { return false; }, 20);
  EXPECT_EQ(LogCount(Level::Error, "[Socket] Connection failed via websocket event."), 1);
  EXPECT_GE(LogCount(Level::Error, "[Socket] Error: "), 1);
  EXPECT_EQ(InfoCount("[Socket] Closed: 1006"), 1);
  EXPECT_EQ(Retries().size(), 1u);
  EXPECT_EQ(socket->RetryCount(), 1);
  EXPECT_TRUE(socket->RetryScheduled());
  EXPECT_FALSE(socket->IsConnecting());
}

// 0: nothing listens on the port; otherwise the server answers the upgrade with that status.
INSTANTIATE_TEST_SUITE_P(Refusals, FailedAttemptTest, ::testing::Values(0, 403, 404));

TEST_F(SocketTest, ThreeRetriesWithGrowingJitteredDelaysThenTheConnectionLostPanel) {
  UseRefusedPort();
  engine::Spawn(socket->Connect());
  std::vector<double> waited;  // virtual seconds from each retry line to the next attempt
  for (int attempt = 2; attempt <= 4; ++attempt) {
    ASSERT_TRUE(Pump([&] { return Retries().size() == static_cast<size_t>(attempt - 1); }));
    const double scheduledAt = h.Clock().Now();
    if (attempt <= 3) {
      const std::string next = "[Socket] Connecting... (" + std::to_string(attempt) + "/3)";
      ASSERT_TRUE(AdvanceUntil([&] { return InfoCount(next) == 1; }, 12, 0.01));
    } else {
      ASSERT_TRUE(AdvanceUntil([&] { return InfoCount("[Socket] Connecting... (4/3)") == 1; }, 12, 0.01));
    }
    waited.push_back(h.Clock().Now() - scheduledAt);
  }
  ASSERT_TRUE(Pump([&] { return socket->ErrorPanelShowing(); }));

  const auto retries = Retries();
  ASSERT_EQ(retries.size(), 3u);
  const double lows[] = {2, 4, 8};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(retries[i].first, static_cast<int>(i) + 1);
    EXPECT_GE(retries[i].second, lows[i]);
    EXPECT_LE(retries[i].second, lows[i] + 1.5);
    // The logged delay has one decimal; the attempt starts in the first frame after it.
    EXPECT_NEAR(waited[i], retries[i].second, 0.07);
  }
  EXPECT_EQ(socket->RetryCount(), 4);
  EXPECT_FALSE(socket->RetryScheduled());
  EXPECT_EQ(LogCount(Level::Error, "[Socket] All 3 retries failed."), 1);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(panel->Message(), "ارتباط با سرور قطع شد. دوباره تلاش کنید");
  // A fourth failure waits for nobody: no further attempt follows.
  Advance(40, 0.5);
  EXPECT_EQ(InfoCount("[Socket] Connecting..."), 4);
  EXPECT_EQ(LogCount(Level::Error, "[Socket] All 3 retries failed."), 1);
}

TEST_F(SocketTest, TheConnectionLostPanelButtonResetsTheCountAndRestartsLoading) {
  UseRefusedPort();
  SocketConnection::SetJitter([] { return 0.0; });
  engine::Spawn(socket->Connect());
  ASSERT_TRUE(AdvanceBetweenAttempts([&] { return socket->ErrorPanelShowing(); }, 30, 0.1));
  panel->PressButton();
  EXPECT_FALSE(socket->ErrorPanelShowing());
  EXPECT_EQ(socket->RetryCount(), 0);
  EXPECT_FALSE(panel->IsShown());
  ASSERT_NE(h.Engine().ActiveScene(), nullptr);
  EXPECT_EQ(h.Engine().ActiveScene()->Name(), "Loading");
  EXPECT_EQ(socket, SocketConnection::Instance());
}

TEST_F(SocketTest, AnOpenResetsTheRetryCount) {
  WsScriptServer server;
  ConnectTo(server);
  int lost = 0;
  socket->OnSocketDisconnected.Add([&] { ++lost; });
  for (int drop = 1; drop <= 2; ++drop) {
    SCOPED_TRACE(drop);
    server.DropAll();
    ASSERT_TRUE(Pump([&] { return Retries().size() == static_cast<size_t>(drop); }));
    EXPECT_EQ(lost, drop);
    EXPECT_EQ(Retries().back().first, 1);
    ASSERT_TRUE(AdvanceBetweenAttempts([&] { return socket->IsConnectedToSocket(); }, 5));
    EXPECT_EQ(socket->RetryCount(), 0);
  }
  EXPECT_EQ(server.Accepted(), 3);
  auto names = DesignNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Reconnection:Start"), 2);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Reconnection:Success"), 2);
}

TEST_F(SocketTest, AnAttemptThatDoesNotOpenWithinTenSecondsTimesOutOnce) {
  WsScriptServer server(WsScript{.handshakeDelayMs = 5000});
  UseServer(server);
  auto attempt = socket->Connect();
  Advance(9.9, 0.1);
  EXPECT_FALSE(attempt.Done());
  ASSERT_TRUE(AdvanceUntil([&] { return attempt.Done(); }, 0.3, 0.1));
  EXPECT_FALSE(attempt.Result());
  EXPECT_EQ(LogCount(Level::Error, "[Socket] Connection timed out."), 1);
  // The closed client's own close event must not schedule a second retry.
  Pump([&] { return !socket->HasClient(); }, 300);
  EXPECT_EQ(Retries().size(), 1u);
  EXPECT_FALSE(socket->IsConnecting());
}

// --- Keep-alive ------------------------------------------------------------------------------------------------

TEST_F(SocketTest, PingsCarryTheTokenEveryFiveSecondsAndAnsweredPingsKeepTheLinkOpen) {
  WsScriptServer server;  // answers every ping with {"type":"pong"}
  ConnectTo(server);
  Advance(30);
  EXPECT_TRUE(socket->IsConnectedToSocket());
  EXPECT_EQ(LogCount(Level::Warning, "[Socket] Pong timeout."), 0);
  auto received = server.Received();
  ASSERT_GE(received.size(), 5u);
  EXPECT_LE(received.size(), 6u);
  for (const auto& frame : received)
    EXPECT_EQ(frame, std::string("{\"type\":\"ping\",\"data\":\"\",\"client_id\":\"") + kToken + "\"}");
  EXPECT_FALSE(AnyLogContains(kToken));
}

TEST_F(SocketTest, TenSecondsOfSilenceForceAReconnect) {
  WsScriptServer server(WsScript{.answerPings = false});
  ConnectTo(server);
  int lost = 0;
  socket->OnSocketDisconnected.Add([&] { ++lost; });
  Advance(10.0);
  EXPECT_TRUE(socket->IsConnectedToSocket());
  Advance(0.1);
  EXPECT_FALSE(socket->IsConnectedToSocket());
  EXPECT_EQ(LogCount(Level::Warning, "[Socket] Pong timeout. Forcing reconnect..."), 1);
  EXPECT_EQ(lost, 1);
  EXPECT_TRUE(socket->RetryScheduled());
  ASSERT_EQ(Retries().size(), 1u);
  EXPECT_EQ(DesignNames(), std::vector<std::string>{"Reconnection:Start"});
}

TEST_F(SocketTest, APongFrameCountsAsASignOfLife) {
  WsScriptServer server(WsScript{.answerPings = false});
  ConnectTo(server);
  Advance(8);
  server.SendToAll("{\"type\":\"pong\"}");
  ASSERT_TRUE(Pump([&] { return socket->LastMessageTime() == h.Clock().Now(); }));  // the clock stays at 8 s
  Advance(10.0);  // 18 s after the open, 10 s after the pong
  EXPECT_TRUE(socket->IsConnectedToSocket());
  Advance(0.1);
  EXPECT_FALSE(socket->IsConnectedToSocket());
}

TEST_F(SocketTest, OnlyTheExactPongFormsAreSwallowed) {
  WsScriptServer server;
  ConnectTo(server);
  std::vector<std::string> delivered;
  socket->OnMessage.Add([&](const std::string& m) { delivered.push_back(m); });
  const std::vector<std::string> frames = {
      "pong", "{\"type\":\"pong\"}",      "{\"x\":1,\"type\":\"pong\"}", "{\"type\": \"pong\"}",
      "PONG", "{\"type\":\"game_state\"}"};
  for (const auto& f : frames) server.SendToAll(f);
  ASSERT_TRUE(Pump([&] { return delivered.size() == 3; }));
  Pump([] { return false; }, 20);
  EXPECT_EQ(delivered, (std::vector<std::string>{"{\"type\": \"pong\"}", "PONG", "{\"type\":\"game_state\"}"}));
  EXPECT_EQ(InfoCount("[Socket] Message: {\"type\": \"pong\"}"), 1);
  EXPECT_EQ(InfoCount("[Socket] Message: "), 3);
}

TEST_F(SocketTest, TheTokenNeverAppearsInTheMessageLogLine) {
  WsScriptServer server;
  ConnectTo(server);
  std::string delivered;
  socket->OnMessage.Add([&](const std::string& m) { delivered = m; });
  const std::string frame = std::string("{\"type\":\"echo\",\"client_id\":\"") + kToken + "\"}";
  server.SendToAll(frame);
  ASSERT_TRUE(Pump([&] { return !delivered.empty(); }));
  EXPECT_EQ(delivered, frame);
  EXPECT_EQ(InfoCount("[Socket] Message: {\"type\":\"echo\",\"client_id\":\"***\"}"), 1);
  EXPECT_FALSE(AnyLogContains(kToken));
}

// Readers get the frame as it came, so they reject it themselves; the log line shows each malformed byte as U+FFFD.
TEST_F(SocketTest, MalformedUtf8IsPassedOnAsReceivedAndCleanedInTheLogLine) {
  WsScriptServer server;
  ConnectTo(server);
  std::string delivered;
  socket->OnMessage.Add([&](const std::string& m) { delivered = m; });
  const std::string frame = "{\"t\":\"\xC0\xA2\xE2\x82\x22\xD8\xB3\"}";
  server.SendBinaryToAll(frame);
  ASSERT_TRUE(Pump([&] { return !delivered.empty(); }));
  EXPECT_EQ(delivered, frame);
  EXPECT_EQ(InfoCount("[Socket] Message: {\"t\":\"\uFFFD\uFFFD\uFFFD\uFFFD\"\u0633\"}"), 1);
}

// --- Closing ---------------------------------------------------------------------------------------------------

TEST_F(SocketTest, DisconnectClosesWithoutRetriesOrDisconnectedEvent) {
  WsScriptServer server;
  ConnectTo(server);
  int lost = 0;
  socket->OnSocketDisconnected.Add([&] { ++lost; });
  socket->Disconnect();
  EXPECT_FALSE(socket->IsConnectedToSocket());
  ASSERT_TRUE(server.WaitFor([&] { return server.OpenConnections() == 0; }));
  Advance(20, 0.25);
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(Retries().empty());
  EXPECT_EQ(server.Accepted(), 1);
}

TEST_F(SocketTest, DisconnectDuringARetryWaitCancelsTheRetry) {
  UseRefusedPort();
  engine::Spawn(socket->Connect());
  ASSERT_TRUE(Pump([&] { return socket->RetryScheduled(); }));
  socket->Disconnect();
  EXPECT_FALSE(socket->RetryScheduled());
  Advance(15, 0.25);
  EXPECT_EQ(InfoCount("[Socket] Connecting..."), 1);
  EXPECT_FALSE(socket->ErrorPanelShowing());
}

TEST_F(SocketTest, AServerCloseIsLoggedWithItsCodeAndRetried) {
  WsScriptServer server;
  ConnectTo(server);
  server.CloseAll(4001);
  ASSERT_TRUE(Pump([&] { return socket->RetryScheduled(); }));
  EXPECT_EQ(InfoCount("[Socket] Closed: 4001"), 1);
  EXPECT_FALSE(socket->IsConnectedToSocket());
}

TEST_F(SocketTest, ReachabilityRestoredWhileTheLostPanelIsUpStartsAFreshAttempt) {
  UseRefusedPort();
  SocketConnection::SetJitter([] { return 0.0; });
  engine::Spawn(socket->Connect());
  ASSERT_TRUE(AdvanceBetweenAttempts([&] { return socket->ErrorPanelShowing(); }, 30, 0.1));
  ASSERT_EQ(socket->RetryCount(), 4);

  WsScriptServer server;
  UseServer(server);
  logs.Clear();
  NetworkMonitor::RaiseConnectedForTest();
  EXPECT_EQ(InfoCount("[Socket] Internet restored."), 1);
  EXPECT_EQ(InfoCount("[Socket] Connecting... (1/3)"), 1);
  ASSERT_TRUE(Pump([&] { return socket->IsConnectedToSocket(); }));
  EXPECT_EQ(socket->RetryCount(), 0);
  // While connected, another restored signal changes nothing.
  NetworkMonitor::RaiseConnectedForTest();
  EXPECT_EQ(InfoCount("[Socket] Internet restored."), 1);
}

TEST_F(SocketTest, ReachabilityRestoredDuringARetryWaitConnectsAtOnce) {
  UseRefusedPort();
  engine::Spawn(socket->Connect());
  ASSERT_TRUE(Pump([&] { return socket->RetryScheduled(); }));
  WsScriptServer server;
  UseServer(server);
  NetworkMonitor::RaiseConnectedForTest();
  EXPECT_FALSE(socket->RetryScheduled());
  ASSERT_TRUE(Pump([&] { return socket->IsConnectedToSocket(); }));
  Advance(10, 0.25);
  EXPECT_EQ(InfoCount("[Socket] Connecting..."), 2);
}

TEST_F(SocketTest, AConnectionSwitchedOffAndOnAgainStillReconnectsWhenTheNetworkReturns) {
  socket->SetEnabled(false);
  h.Step();
  socket->SetEnabled(true);
  h.Step();
  UseRefusedPort();
  engine::Spawn(socket->Connect());
  ASSERT_TRUE(Pump([&] { return socket->RetryScheduled(); }));
  WsScriptServer server;
  UseServer(server);
  NetworkMonitor::RaiseConnectedForTest();
  EXPECT_EQ(InfoCount("[Socket] Internet restored."), 1);
  ASSERT_TRUE(Pump([&] { return socket->IsConnectedToSocket(); }));
}

// --- Sending ---------------------------------------------------------------------------------------------------

TEST_F(SocketTest, MessagesAreWrittenAsTheirJsonTextOnlyWhileOpen) {
  WsScriptServer server(WsScript{.answerPings = false});
  GameMessage ready("ready", engine::json::Raw::Null(), "u1");
  socket->SendWebSocketMessage(ready);  // not connected: dropped without a word
  auto early = socket->SendWebSocketMessageTask(ready);
  EXPECT_TRUE(early.Done());

  ConnectTo(server);
  socket->SendWebSocketMessage(ready);
  auto sync = socket->SendWebSocketMessageTask(GameMessage("sync_state", engine::json::Raw::Null(), "u1"));
  ASSERT_TRUE(Pump([&] { return sync.Done(); }));
  ASSERT_TRUE(server.WaitFor([&] { return server.Received().size() == 2; }));
  EXPECT_EQ(server.Received(), (std::vector<std::string>{R"({"type":"ready","data":null,"client_id":"u1"})",
                                                         R"({"type":"sync_state","data":null,"client_id":"u1"})"}));
  EXPECT_EQ(LogCount(Level::Warning, "[Socket] Send failed"), 0);
}

// --- Background ------------------------------------------------------------------------------------------------

TEST_F(SocketTest, HiddenForLessThanSevenSecondsKeepsTheConnection) {
  WsScriptServer server;
  ConnectTo(server);  // the clock still reads 0
  h.Engine().SetApplicationFocused(false);
  EXPECT_EQ(InfoCount("[Socket] App hidden — will disconnect if still gone after 7s."), 1);
  h.Step(6.9);
  h.Engine().SetApplicationFocused(true);
  EXPECT_EQ(InfoCount("[Socket] App resumed after 6.9s — connection preserved."), 1);
  EXPECT_TRUE(socket->IsConnectedToSocket());
  EXPECT_FALSE(panel->IsShown());
}

TEST_F(SocketTest, HiddenForSevenSecondsDropsTheConnectionAndShowsTheBackgroundPanel) {
  WsScriptServer server;
  ConnectTo(server);
  h.Engine().SetApplicationPaused(true);
  h.Step(7.0);
  h.Engine().SetApplicationPaused(false);
  EXPECT_EQ(InfoCount("[Socket] App was hidden for 7.0s — disconnecting."), 1);
  EXPECT_FALSE(socket->IsConnectedToSocket());
  EXPECT_TRUE(socket->BackgroundDisconnectTriggered());
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(panel->Message(), "بازی به پسزمینه رفت و ارتباط با سرور قطع شد.");
  Advance(20, 0.25);
  EXPECT_TRUE(Retries().empty());
  auto names = DesignNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Reconnection:Start"), 1);

  panel->PressButton();
  EXPECT_FALSE(socket->ErrorPanelShowing());
  EXPECT_FALSE(socket->BackgroundDisconnectTriggered());
  EXPECT_EQ(h.Engine().ActiveScene()->Name(), "Loading");
}

TEST_F(SocketTest, HiddenTimeCountsFromTheFirstOfFocusLossAndPause) {
  WsScriptServer server;
  ConnectTo(server);
  h.Engine().SetApplicationFocused(false);
  h.Step(3.0);
  h.Engine().SetApplicationPaused(true);
  h.Step(4.0);
  h.Engine().SetApplicationPaused(false);
  h.Engine().SetApplicationFocused(true);
  EXPECT_EQ(InfoCount("[Socket] App hidden — will disconnect"), 1);
  EXPECT_EQ(InfoCount("[Socket] App was hidden for 7.0s — disconnecting."), 1);
  EXPECT_EQ(InfoCount("[Socket] App resumed after"), 0);
  EXPECT_FALSE(socket->IsConnectedToSocket());
}

TEST_F(SocketTest, HidingIsIgnoredOnTheSignInSceneAndWhileToldTo) {
  WsScriptServer server;
  ConnectTo(server);
  socket->IgnoreBackgroundDisconnect = true;
  h.Engine().SetApplicationFocused(false);
  h.Step(8);
  h.Engine().SetApplicationFocused(true);
  EXPECT_EQ(InfoCount("[Socket] Background ignored temporarily."), 1);
  // The answer to the ping of that long frame.
  ASSERT_TRUE(Pump([&] { return socket->LastMessageTime() == h.Clock().Now(); }));
  socket->IgnoreBackgroundDisconnect = false;

  h.Engine().LoadScene("Auth");
  h.Engine().SetApplicationFocused(false);
  h.Step(8);
  h.Engine().SetApplicationFocused(true);
  EXPECT_EQ(InfoCount("[Socket] Background ignored on Auth scene."), 1);
  EXPECT_EQ(InfoCount("[Socket] App was hidden"), 0);
  Pump([&] { return !socket->IsConnectedToSocket(); }, 50);
  EXPECT_TRUE(socket->IsConnectedToSocket());
}

// --- Application quit ------------------------------------------------------------------------------------------

TEST_F(SocketTest, QuittingForgetsTheAttributionUserClosesAndClearsTheInstance) {
  WsScriptServer server;
  ConnectTo(server);
  h.Engine().DeliverApplicationQuit();
  EXPECT_EQ(SocketConnection::Instance(), nullptr);
  ASSERT_TRUE(server.WaitFor([&] { return server.OpenConnections() == 0; }));
  Pump([] { return false; }, 30);
  Advance(10, 0.25);
  EXPECT_TRUE(Retries().empty());
  bool forgot = false;
  for (const auto& e : events->Events())
    forgot |= e.service == engine::analytics::Service::Attribution &&
              e.kind == engine::analytics::EventKind::ForgetCustomUserId;
  EXPECT_TRUE(forgot);
}

}  // namespace
}  // namespace Tarkamon::testing_socket
