#include "net/socket/network_monitor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/async/waits.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/net/http/http_types.hpp"
#include "support/engine_harness.hpp"
#include "support/http_script_server.hpp"

namespace Tarkamon {
namespace {

using engine::log::Level;

// A monitor with a switchable device answer and a ping whose duration and outcome the test chooses.
class NetworkMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    monitor = engine::CreateNode("Monitor")->AddComponent<NetworkMonitor>();
    monitor->pingUrl = "https://ping.example.test/health";
    monitor->NetworkAvailable = [this] { return networkUp; };
    monitor->SendRequest = [this](engine::http::Request request) -> engine::Task<engine::http::Response> {
      pings.push_back({request.Url, request.TimeoutSeconds, h.Clock().Now()});
      const double duration = pingSeconds;
      const engine::http::Response reply = answer;
      if (duration > 0) {
        engine::Task<void> wait = engine::WaitSeconds(duration);
        co_await wait;
      }
      co_return reply;
    };
    lost = monitor->OnDisconnected.Add([this] { lostAt.push_back(h.Clock().Now()); });
    restored = NetworkMonitor::OnConnected.Add([this] { restoredAt.push_back(h.Clock().Now()); });
  }
  void TearDown() override { NetworkMonitor::OnConnected.Remove(restored); }

  static engine::http::Response Ok() { return {200, "ok", "", false}; }
  static engine::http::Response TimedOut() { return {0, "", "Timeout was reached", true}; }

  struct Ping {
    std::string url;
    double timeout;
    double at;
  };

  testing_support::EngineHarness h{0.05};
  engine::log::CaptureSink logs;
  NetworkMonitor* monitor = nullptr;
  bool networkUp = true;
  double pingSeconds = 0;
  engine::http::Response answer = Ok();
  std::vector<Ping> pings;
  std::vector<double> lostAt, restoredAt;
  engine::EventHandle lost = 0, restored = 0;
};

TEST_F(NetworkMonitorTest, StartsOnlineAndPingsEveryFiveSecondsWithItsTimeout) {
  h.RunSeconds(16);
  EXPECT_TRUE(monitor->IsOnline());
  ASSERT_EQ(pings.size(), 4u);  // 0, 5, 10, 15
  for (size_t i = 0; i < pings.size(); ++i) {
    EXPECT_EQ(pings[i].url, "https://ping.example.test/health");
    EXPECT_EQ(pings[i].timeout, 3);
    EXPECT_NEAR(pings[i].at, 0.05 + 5.0 * static_cast<double>(i), 0.051);
  }
  EXPECT_TRUE(lostAt.empty());
  EXPECT_TRUE(restoredAt.empty());
  EXPECT_EQ(logs.Count(Level::Warning, "Connection lost!"), 0);
}

TEST_F(NetworkMonitorTest, ANetworkGapShorterThanTheThresholdGoesUnnoticed) {
  h.RunSeconds(1);
  networkUp = false;
  h.RunSeconds(2);
  networkUp = true;
  h.RunSeconds(10);
  EXPECT_TRUE(monitor->IsOnline());
  EXPECT_TRUE(lostAt.empty());
  EXPECT_TRUE(restoredAt.empty());
  EXPECT_EQ(logs.Count(Level::Info, "Connection restored."), 0);
}

TEST_F(NetworkMonitorTest, AFourSecondGapIsLostAtThreeSecondsAndRestoredByTheNextPing) {
  h.RunSeconds(1);
  const double gapStart = h.Clock().Now();
  networkUp = false;
  h.RunSeconds(4);
  networkUp = true;
  const double gapEnd = h.Clock().Now();
  ASSERT_EQ(lostAt.size(), 1u);
  EXPECT_NEAR(lostAt[0] - gapStart, 3.0, 0.11);  // the first failure is seen in the next frame
  EXPECT_FALSE(monitor->IsOnline());
  EXPECT_EQ(logs.Count(Level::Warning, "Connection lost!"), 1);

  h.RunSeconds(3);
  ASSERT_EQ(restoredAt.size(), 1u);
  EXPECT_LE(restoredAt[0] - gapEnd, 1.05);  // the loop checks every second while failing
  EXPECT_TRUE(monitor->IsOnline());
  EXPECT_EQ(logs.Count(Level::Info, "Connection restored."), 1);
  h.RunSeconds(10);
  EXPECT_EQ(restoredAt.size(), 1u);
  EXPECT_EQ(lostAt.size(), 1u);
}

TEST_F(NetworkMonitorTest, TwoTimedOutPingsFourSecondsApartDeclareTheConnectionLost) {
  h.RunSeconds(1);  // the first ping at start-up succeeded
  pingSeconds = 3;
  answer = TimedOut();
  h.RunSeconds(4.5);  // the ping of t=5 starts
  const double firstFailureExpected = pings.back().at + 3;
  ASSERT_TRUE(h.RunUntil([&] { return !lostAt.empty(); }, 400));
  ASSERT_GE(pings.size(), 3u);
  EXPECT_NEAR(pings[2].at - firstFailureExpected, 1.0, 0.051);  // one second after the first failure
  EXPECT_NEAR(lostAt[0] - firstFailureExpected, 4.0, 0.11);     // when the second ping ends
  EXPECT_EQ(logs.Count(Level::Warning, "Ping failed — Error: Timeout was reached | Code: 0"), 2);
}

TEST_F(NetworkMonitorTest, AnHttpErrorStatusIsAFailedPingWithItsCode) {
  answer = {503, "", "HTTP/1.1 503 Service Unavailable", false};
  h.RunSeconds(0.2);
  EXPECT_EQ(logs.Count(Level::Warning, "Ping failed — Error: HTTP/1.1 503 Service Unavailable | Code: 503"), 1);
  EXPECT_TRUE(monitor->IsOnline());  // one failure is not yet a lost connection
}

TEST_F(NetworkMonitorTest, RegainingFocusPingsAtOnce) {
  h.RunSeconds(1);
  ASSERT_EQ(pings.size(), 1u);
  h.Engine().SetApplicationFocused(false);
  EXPECT_EQ(pings.size(), 1u);
  h.Engine().SetApplicationFocused(true);
  ASSERT_EQ(pings.size(), 2u);
  EXPECT_NEAR(pings[1].at, 1.0, 0.051);
  h.RunSeconds(5.5);
  EXPECT_EQ(pings.size(), 3u);  // the restarted loop keeps its own 5 s pace
}

// The window's first focus reaches a monitor that has awoken but not started yet: still one loop, one ping per
// pace, healthy or failing.
TEST_F(NetworkMonitorTest, AFocusBeforeTheStartLeavesOneCheckLoop) {
  h.Engine().SetApplicationFocused(true);
  h.RunSeconds(10.5);
  EXPECT_EQ(pings.size(), 3u);  // 0, 5, 10
  answer = TimedOut();
  pings.clear();
  h.RunSeconds(10);
  EXPECT_LE(pings.size(), 7u);  // 15, then one a second while failing: never two at a time
  EXPECT_GE(pings.size(), 5u);
  EXPECT_EQ(logs.Count(Level::Warning, "Ping failed"), static_cast<int>(pings.size()));
}

TEST_F(NetworkMonitorTest, APingThatCannotBeSentIsAFailureNotAnError) {
  monitor->SendRequest = [](engine::http::Request) -> engine::Task<engine::http::Response> {
    throw engine::http::InvalidRequest("the URL is not an http or https address");
    co_return engine::http::Response{};
  };
  h.Engine().SetApplicationFocused(true);
  EXPECT_EQ(logs.Count(Level::Warning, "Ping failed — Error: the URL is not an http or https address | Code: 0"), 1);
}

// The default sender over a real loopback HTTP server.
TEST(NetworkMonitorHttpTest, PingsTheConfiguredAddressOverHttp) {
  testing_support::EngineHarness h(0.05);
  engine::log::CaptureSink logs;
  testing_support::HttpScriptServer server;
  server.Enqueue({200, "ok"});
  server.Enqueue({500, "down"});
  auto* monitor = engine::CreateNode("Monitor")->AddComponent<NetworkMonitor>();
  monitor->pingUrl = server.BaseUrl() + "/ping";
  monitor->NetworkAvailable = [] { return true; };
  ASSERT_TRUE(h.RunUntil([&] { return server.RequestCount() == 1; }, 3000, 0, 1));
  h.Engine().SetApplicationFocused(true);
  ASSERT_TRUE(h.RunUntil([&] { return logs.Contains(Level::Warning, "Ping failed"); }, 3000, 0, 1));
  EXPECT_EQ(logs.Count(Level::Warning, "| Code: 500"), 1);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[0].Method, "GET");
  EXPECT_EQ(server.Requests()[0].Target, "/ping");
}

}  // namespace
}  // namespace Tarkamon
