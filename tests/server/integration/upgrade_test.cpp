// The hand-over of upgrade requests to an UpgradeHandler (the way "/ws" joins the same port), and a graceful stop
// that still answers the request being handled.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "protocol/records/records.hpp"
#include "server/http/upgrade_handler.hpp"
#include "server/shop/shop_service.hpp"
#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

namespace beast = boost::beast;
namespace bhttp = beast::http;

// Accepts "/ws": answers the request itself on the connection it was given, to show that it owns it.
class RecordingUpgrade final : public http::UpgradeHandler {
 public:
  bool Accepts(std::string_view path) const override { return path == "/ws"; }
  void Upgrade(beast::tcp_stream stream, http::BeastRequest request, std::string remoteAddress) override {
    {
      std::lock_guard lock(mutex);
      paths.push_back(std::string(request.target()));
      peers.push_back(remoteAddress);
    }
    bhttp::response<bhttp::string_body> answer{bhttp::status::ok, request.version()};
    answer.set(bhttp::field::content_type, "text/plain");
    answer.body() = "handed over";
    answer.keep_alive(false);
    answer.prepare_payload();
    beast::error_code ec;
    bhttp::write(stream, answer, ec);
    stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
  }
  void Upgrade(http::TlsStream, http::BeastRequest, std::string) override {}
  void Shutdown() override {
    std::function<void()> hook;
    {
      std::lock_guard lock(mutex);
      ++shutdowns;
      hook = onShutdown;
    }
    if (hook) hook();
  }

  std::mutex mutex;
  std::vector<std::string> paths, peers;
  int shutdowns = 0;
  std::function<void()> onShutdown;
};

const std::vector<std::pair<std::string, std::string>> kUpgradeHeaders{
    {"Connection", "Upgrade"},
    {"Upgrade", "websocket"},
    {"Sec-WebSocket-Version", "13"},
    {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="},
};

class UpgradeTest : public ServerTest {};

TEST_F(UpgradeTest, UpgradeRequestsOnAcceptedPathsAreHandedOverAndOthersAreAnswered) {
  auto upgrade = std::make_shared<RecordingUpgrade>();
  ServerOptions options = Options();
  Server server(options);
  server.Http().SetUpgradeHandler(upgrade);
  server.Start();
  TestClient client(server.BaseUrl());

  auto handed = client.Send("GET", "/ws?x=1", "", kUpgradeHeaders);
  EXPECT_EQ(handed.Status, 200);
  EXPECT_EQ(handed.Body, "handed over");
  auto other = client.Send("GET", "/account", "", kUpgradeHeaders);
  EXPECT_TRUE(IsError(other, 401, 401)) << "an upgrade request elsewhere is an ordinary request";
  auto plainWs = client.Get("/ws");
  EXPECT_TRUE(IsError(plainWs, 404, 404)) << "no upgrade asked: the REST interface answers";
  {
    std::lock_guard lock(upgrade->mutex);
    EXPECT_EQ(upgrade->paths, std::vector<std::string>{"/ws?x=1"});
    EXPECT_EQ(upgrade->peers, std::vector<std::string>{"127.0.0.1"});
  }
  server.Stop();
  EXPECT_EQ(upgrade->shutdowns, 1);
  EXPECT_THROW(server.Http().SetUpgradeHandler(upgrade), std::logic_error);
  EXPECT_THROW(server.Start(), std::logic_error) << "a stopped server does not start again";
}

TEST_F(UpgradeTest, StopAnswersTheRequestBeingHandledFirst) {
  // The purchase stops between charge and grant until the server has begun to stop.
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false, released = false;
  Options().Fault = [&](std::string_view point) {
    if (point != ShopService::kAfterCharge) return;
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
  };
  auto upgrade = std::make_shared<RecordingUpgrade>();
  upgrade->onShutdown = [&] {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  };
  ServerOptions options = Options();
  auto server = std::make_unique<Server>(options);
  server->Http().SetUpgradeHandler(upgrade);
  server->Start();
  TestClient client(server->BaseUrl());
  auto guest = client.Post("/auth/guest", R"({"device_id":"device-inflight"})");
  std::string token = DataOf<std::string>(guest, "token");

  auto purchase = std::async(std::launch::async, [&] {
    TestClient buyer(server->BaseUrl());
    return buyer.Post("/shop/validate", R"({"product_id":"flag_2"})", token);
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return entered; });
  }
  server->Stop();  // releases the purchase once it has begun (through the upgrade handler's Shutdown)
  auto answer = purchase.get();
  ASSERT_EQ(answer.Status, 200) << answer.Error;
  EXPECT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(answer).Granted);
  EXPECT_EQ(client.Get("/version").Status, 0) << "nothing is answered after the stop";

  server = std::make_unique<Server>(options);
  server->Start();
  TestClient after(server->BaseUrl());
  auto user = DataOf<Tarkamon::User>(after.Get("/account", token));
  EXPECT_EQ(user.Wallet.Gold, 200) << "the purchase answered during the stop was committed";
}

}  // namespace
}  // namespace tarkamon::server::testing
