#include "engine/net/websocket/websocket_client.hpp"

#include <gtest/gtest.h>

#include "support/engine_harness.hpp"
#include "support/ws_script_server.hpp"

using engine::net::WebSocketClient;
using engine::net::WebSocketState;
using testing_support::WsScriptServer;

namespace {

// Records what the client delivered, in order, as short words.
struct Recorder {
  std::vector<std::string> seen;
  explicit Recorder(WebSocketClient& c) {
    c.OnOpen.Add([this] { seen.push_back("open"); });
    c.OnError.Add([this](const std::string&) { seen.push_back("error"); });
    c.OnClose.Add([this](int code) { seen.push_back("close " + std::to_string(code)); });
    c.OnMessage.Add([this](const std::string& m) { seen.push_back("msg " + m); });
  }
  bool Has(const std::string& s) const { return std::find(seen.begin(), seen.end(), s) != seen.end(); }
};

class WebSocketClientTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness h;
  // Pumps the client's queue each frame while the network thread works in real time.
  bool Pump(WebSocketClient& c, const std::function<bool()>& pred) {
    return h.RunUntil(
        [&] {
          c.DispatchMessageQueue();
          return pred();
        },
        3000, -1, 1);
  }
};

}  // namespace

TEST_F(WebSocketClientTest, OpensWithHeadersAndKeepsFrameOrderBothWays) {
  WsScriptServer server;
  WebSocketClient client(server.Url(), {{"Token", "abc123"}});
  Recorder r(client);
  client.Connect();
  ASSERT_TRUE(Pump(client, [&] { return r.Has("open"); }));
  EXPECT_EQ(client.State(), WebSocketState::Open);
  EXPECT_EQ(server.LastRequestHeaders()["Token"], "abc123");

  for (int i = 0; i < 200; ++i) client.Send("c" + std::to_string(i));
  for (int i = 0; i < 200; ++i) server.SendToAll("s" + std::to_string(i));
  ASSERT_TRUE(server.WaitFor([&] { return server.Received().size() == 200; }));
  ASSERT_TRUE(Pump(client, [&] { return r.seen.size() == 201; }));
  auto got = server.Received();
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(got[static_cast<size_t>(i)], "c" + std::to_string(i));
    EXPECT_EQ(r.seen[static_cast<size_t>(i) + 1], "msg s" + std::to_string(i));
  }
}

TEST_F(WebSocketClientTest, EventsWaitUntilTheOwnerDispatches) {
  WsScriptServer server;
  WebSocketClient client(server.Url(), {});
  Recorder r(client);
  client.Connect();
  ASSERT_TRUE(server.WaitFor([&] { return client.QueuedEvents() == 1; }));
  EXPECT_TRUE(r.seen.empty()) << "nothing is raised from the network thread";
  client.DispatchMessageQueue();
  EXPECT_EQ(r.seen, std::vector<std::string>{"open"});
}

TEST_F(WebSocketClientTest, FailuresReportAnErrorThenClose1006) {
  struct Case {
    const char* name;
    WsScriptServer::Script script;
  };
  for (const Case& c :
       {Case{"refused upgrade", {.refuseStatus = 401}}, Case{"dropped after accept", {.dropOnAccept = true}}}) {
    WsScriptServer server(c.script);
    WebSocketClient client(server.Url(), {});
    Recorder r(client);
    client.Connect();
    ASSERT_TRUE(Pump(client, [&] { return r.Has("close 1006"); })) << c.name;
    EXPECT_TRUE(r.Has("error")) << c.name;
    EXPECT_EQ(client.State(), WebSocketState::Closed) << c.name;
  }
  WebSocketClient nobody("ws://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/ws", {});
  Recorder r(nobody);
  nobody.Connect();
  ASSERT_TRUE(Pump(nobody, [&] { return r.Has("close 1006"); }));
  EXPECT_EQ(r.seen.front(), "error");
}

TEST_F(WebSocketClientTest, ServerCloseCodeAndOwnCloseAreReported) {
  WsScriptServer server;
  WebSocketClient client(server.Url(), {});
  Recorder r(client);
  client.Connect();
  ASSERT_TRUE(Pump(client, [&] { return r.Has("open"); }));
  server.CloseAll(4001);
  ASSERT_TRUE(Pump(client, [&] { return r.Has("close 4001"); }));

  WebSocketClient second(server.Url(), {});
  Recorder r2(second);
  second.Connect();
  ASSERT_TRUE(Pump(second, [&] { return r2.Has("open"); }));
  second.Close(1000);
  ASSERT_TRUE(Pump(second, [&] { return r2.Has("close 1000"); }));
  EXPECT_EQ(second.State(), WebSocketState::Closed);
}

TEST_F(WebSocketClientTest, SendWhenNotOpenFailsAtOnceAndBadAddressesFailCleanly) {
  WebSocketClient client("http://example.invalid/ws", {});
  std::string error;
  client.Send("x", [&](const std::string& e) { error = e; });
  EXPECT_EQ(error, "not open");
  Recorder r(client);
  client.Connect();
  ASSERT_TRUE(Pump(client, [&] { return r.Has("close 1006"); }));
  EXPECT_EQ(r.seen.front(), "error");
}

TEST_F(WebSocketClientTest, DestroyingAClientMidConnectIsClean) {
  WsScriptServer server({.handshakeDelayMs = 200});
  auto client = std::make_unique<WebSocketClient>(server.Url(), WebSocketClient::Headers{});
  client->Connect();
  client.reset();  // must join without hanging or touching freed memory
  SUCCEED();
}

TEST_F(WebSocketClientTest, AThrowingHandlerCostsNeitherTheRestOfTheBatchNorTheClose) {
  WsScriptServer server;
  auto client = std::make_unique<WebSocketClient>(server.Url(), WebSocketClient::Headers{});
  Recorder r(*client);
  client->OnMessage.Add([](const std::string& m) {
    if (m == "boom") throw std::runtime_error("handler failed");
  });
  client->Connect();
  ASSERT_TRUE(Pump(*client, [&] { return r.Has("open"); }));
  server.SendToAll("boom");
  server.SendToAll("after");
  ASSERT_TRUE(server.WaitFor([&] { return client->QueuedEvents() >= 2; }));
  server.CloseAll(4000);
  ASSERT_TRUE(server.WaitFor([&] { return client->QueuedEvents() >= 3; }));
  client->DispatchMessageQueue();
  EXPECT_TRUE(r.Has("msg after"));
  EXPECT_TRUE(r.Has("close 4000"));
  client.reset();  // no handler is running: destroying it here is allowed
}

// The receive buffer grows to the largest frame; after one larger than kKeptReceiveBytes it is given back, while
// ordinary frames keep theirs.
TEST_F(WebSocketClientTest, TheReceiveBufferIsGivenBackAfterALargeFrame) {
  WsScriptServer server;
  WebSocketClient client(server.Url(), {});
  Recorder r(client);
  client.Connect();
  ASSERT_TRUE(Pump(client, [&] { return r.Has("open"); }));

  const std::string ordinary(16 * 1024, 'o');
  server.SendToAll(ordinary);
  ASSERT_TRUE(Pump(client, [&] { return r.Has("msg " + ordinary); }));
  EXPECT_GE(client.ReceiveBufferCapacity(), ordinary.size()) << "an ordinary frame's buffer is kept for the next";

  const std::string large(2 * 1024 * 1024, 'L');
  server.SendToAll(large);
  ASSERT_TRUE(Pump(client, [&] { return r.seen.size() == 3; }));
  EXPECT_EQ(r.seen.back(), "msg " + large) << "the frame itself arrives whole";
  EXPECT_LE(client.ReceiveBufferCapacity(), WebSocketClient::kKeptReceiveBytes);

  server.SendToAll("after");
  ASSERT_TRUE(Pump(client, [&] { return r.Has("msg after"); }));
  EXPECT_LE(client.ReceiveBufferCapacity(), WebSocketClient::kKeptReceiveBytes);
}
