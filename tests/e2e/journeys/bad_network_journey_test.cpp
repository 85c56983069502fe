#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "journey_backend.hpp"
#include "journey_fixture.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "server/player/player_store.hpp"
#include "services/flow/scene_names.hpp"
#include "support/ws_fault_proxy.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"

namespace {

using journey_test::Journey;
using journey_test::JourneyBackend;
using Tarkamon::SocketConnection;
using Tarkamon::TarkamonClient;
using testing_support::WsFaultProxy;
namespace flow = Tarkamon::flow;

class BadNetworkJourney : public Journey {
 protected:
  // Counts the socket's openings from now on.
  void CountConnections() {
    SocketConnection* socket = SocketConnection::Instance();
    ASSERT_NE(socket, nullptr);
    socket->OnSocketConnected.Add([this] { ++connections; });
  }
  static bool SocketOpen() {
    SocketConnection* socket = SocketConnection::Instance();
    return socket && socket->IsConnectedToSocket();
  }

  int connections = 0;
};

TEST_F(BadNetworkJourney, AMatchOverALinkThatDropsEveryFifthFrameReconnectsAndEndsWithTheBackendsResult) {
  JourneyBackend backend(data.Path() / "backend");
  backend.Start();
  // REST goes straight to the backend; the socket through a proxy that cuts the link at every fifth frame.
  WsFaultProxy proxy("127.0.0.1", backend.Port(), 5);
  StartClient(JourneyBackend::ClientSettings(backend.BaseUrl(), proxy.WsUrl()));
  CountConnections();
  SkipTheTutorial();
  ASSERT_TRUE(TarkamonClient::User());
  const std::string userId = TarkamonClient::User()->Account.UserId;

  ASSERT_TRUE(player->WaitUntil([] { return SocketOpen(); }, 20, "step 1: the socket is open"));
  ASSERT_NE(WaitUntilStill("playButton", 5), nullptr);
  ASSERT_TRUE(player->Tap("playButton"));
  ASSERT_TRUE(player->WaitForScene(flow::kGameScene, 60)) << "step 2: matched with a bot";
  const MatchPlayed played = PlayUntilTheEnd(150);
  ASSERT_TRUE(played.ended) << "step 3: the end panel appeared";
  std::printf("frames through the proxy %d, links cut %d, socket openings %d\n", proxy.FramesSeen(), proxy.Drops(),
              connections);
  RecordProperty("links_cut", std::to_string(proxy.Drops()));
  EXPECT_GT(proxy.Drops(), 0) << "the proxy cut the link";
  EXPECT_GT(connections, 1) << "the client opened the socket again after a cut";

  ASSERT_TRUE(player->Tap("returnButton"));
  ASSERT_TRUE(player->WaitForScene(flow::kMenuScene, 30)) << "step 4: back in the menu";
  OpenRewardPackages(30);
  // What the backend stored after the match, as the menu shows it.
  const int stored = backend.Service().Players().GetWallet(userId).Gold;
  ASSERT_TRUE(player->WaitUntil(
      [&] {
        const auto& user = TarkamonClient::User();
        return user && user->Wallet.Gold == stored && CoinText() == Tarkamon::RTLNumberFormatter::Format(stored, true);
      },
      15, "step 5: the top bar shows the wallet the backend stored"));
  EXPECT_GT(backend.Service().Players().GetStats(userId).GameCount, 0) << "the backend recorded the match";
}

TEST_F(BadNetworkJourney, ABackendStoppedAndStartedAgainWhileInTheMenuIsFoundAgainWithoutARestart) {
  JourneyBackend backend(data.Path() / "backend");
  backend.Start();
  StartClient(JourneyBackend::ClientSettings(backend.BaseUrl(), backend.SocketUrl()));
  CountConnections();
  SkipTheTutorial();
  ASSERT_TRUE(player->WaitUntil([] { return SocketOpen(); }, 20, "step 1: the socket is open"));
  ASSERT_FALSE(Visible("NoConnectionMenu"));

  backend.Stop();
  ASSERT_TRUE(player->WaitUntil([&] { return Visible("NoConnectionMenu"); }, 20,
                                "step 2: the menu shows that there is no connection"));
  EXPECT_FALSE(SocketOpen());
  // Down long enough for a retry of the socket and the reachability pings to fail.
  RunSeconds(5);
  EXPECT_TRUE(Visible("NoConnectionMenu"));

  // The same port and database: the guest's session is still good.
  backend.Start();
  ASSERT_TRUE(player->WaitUntil([&] { return SocketOpen() && !Visible("NoConnectionMenu"); }, 40,
                                "step 3: the socket opens again and the notice goes away"));
  EXPECT_GE(connections, 2);
  EXPECT_EQ(player->ActiveSceneName(), flow::kMenuScene) << "the client was not restarted";

  ASSERT_NE(WaitUntilStill("playButton", 5), nullptr);
  ASSERT_TRUE(player->Tap("playButton"));
  ASSERT_TRUE(player->WaitForScene(flow::kGameScene, 30)) << "step 4: a match starts against the restarted backend";
}

}  // namespace
