#include "support/ws_fault_proxy.hpp"

#include <gtest/gtest.h>

#include "engine/net/websocket/websocket_client.hpp"
#include "support/engine_harness.hpp"
#include "support/ws_script_server.hpp"

namespace {

using engine::net::WebSocketClient;
using testing_support::WsFaultProxy;
using testing_support::WsScriptServer;

class WsFaultProxyTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness h;
  bool Pump(WebSocketClient& c, const std::function<bool()>& pred) {
    return h.RunUntil(
        [&] {
          c.DispatchMessageQueue();
          return pred();
        },
        3000, -1, 1);
  }
};

TEST_F(WsFaultProxyTest, EveryThirdFrameDropsTheConnectionInsteadOfArriving) {
  WsScriptServer server;
  WsFaultProxy proxy("127.0.0.1", server.Port(), 3);
  WebSocketClient client(proxy.WsUrl(), {});
  std::vector<std::string> got;
  bool closed = false;
  client.OnMessage.Add([&](const std::string& m) { got.push_back(m); });
  client.OnClose.Add([&](int) { closed = true; });
  client.Connect();
  ASSERT_TRUE(Pump(client, [&] { return client.State() == engine::net::WebSocketState::Open; }));
  // Frames of several sizes: short, 16-bit and 64-bit lengths.
  server.SendToAll("one");
  server.SendToAll(std::string(300, 'b'));
  server.SendToAll(std::string(70000, 'c'));
  server.SendToAll("four");
  ASSERT_TRUE(Pump(client, [&] { return closed; }));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "one");
  EXPECT_EQ(got[1].size(), 300u);
  EXPECT_EQ(proxy.Drops(), 1);
}

TEST_F(WsFaultProxyTest, WhileDownNothingConnects) {
  WsScriptServer server;
  WsFaultProxy proxy("127.0.0.1", server.Port(), 0);
  proxy.SetDown(true);
  WebSocketClient client(proxy.WsUrl(), {});
  bool closed = false, opened = false;
  client.OnOpen.Add([&] { opened = true; });
  client.OnClose.Add([&](int) { closed = true; });
  client.Connect();
  ASSERT_TRUE(Pump(client, [&] { return closed; }));
  EXPECT_FALSE(opened);
}

}  // namespace
