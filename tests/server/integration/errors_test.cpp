// The envelope of refusals: missing sessions, unknown paths, bad input of every kind, oversized bodies, deleted
// accounts. Each refusal changes nothing.
#include "protocol/records/records.hpp"
#include "server/player/player_store.hpp"
#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

using nlohmann::ordered_json;

class ErrorsTest : public ServerTest {
 protected:
  void SetUp() override {
    StartServer();
    token = GuestToken("device-errors");
  }
  std::string token;
};

struct Endpoint {
  const char* method;
  const char* path;
};

const Endpoint kAuthenticated[] = {
    {"GET", "/account"},
    {"GET", "/profile"},
    {"GET", "/stats"},
    {"GET", "/wallet"},
    {"GET", "/inventory"},
    {"GET", "/leaderboard"},
    {"GET", "/reward"},
    {"GET", "/shop"},
    {"GET", "/game/active"},
    {"POST", "/inventory/select"},
    {"POST", "/inventory/reset"},
    {"POST", "/report"},
    {"POST", "/shop/validate"},
};

TEST_F(ErrorsTest, EveryAuthenticatedPathRefusesAMissingOrUnknownToken) {
  auto before = DataOf<Tarkamon::User>(Get("/account", token));
  const ordered_json body = {{"selected_product_id", "flag_1"},
                             {"category", "flag"},
                             {"product_id", "flag_2"},
                             {"type", "Bug"},
                             {"data", "x"}};
  std::vector<std::vector<std::pair<std::string, std::string>>> headerSets = {
      {},
      {{"token", ""}},
      {{"token", "not-a-token"}},
      {{"token", token.substr(0, token.size() - 1) + (token.back() == '0' ? "1" : "0")}},
      {{"token", token + token}},
      {{"Authorization", "Bearer " + token}},
      {{"token", std::string(10000, 'a')}},
  };
  for (const auto& e : kAuthenticated) {
    for (const auto& headers : headerSets) {
      auto all = headers;
      all.emplace_back("Content-Type", "application/json");
      auto r = Client().Send(e.method, e.path, std::string(e.method) == "POST" ? body.dump() : "", all);
      EXPECT_TRUE(IsError(r, 401, 401)) << e.method << " " << e.path << " with " << headers.size() << " headers";
    }
  }
  EXPECT_EQ(DataOf<Tarkamon::User>(Get("/account", token)), before);
}

TEST_F(ErrorsTest, UnknownPathsAre404AndKnownPathsWithAnotherMethod405WithAllow) {
  const Endpoint unknown[] = {
      {"GET", "/"}, {"GET", "/nothing"}, {"GET", "/account/"}, {"GET", "/Account"}, {"GET", "/ws"}};
  for (const auto& e : unknown) {
    auto r = Client().Send(e.method, e.path, "", {{"token", token}});
    EXPECT_TRUE(IsError(r, 404, 404)) << e.method << " " << e.path;
  }
  struct WrongMethod {
    const char* method;
    const char* path;
    const char* allow;
  };
  const WrongMethod wrong[] = {{"POST", "/account", "GET"},       {"GET", "/auth/guest", "POST"},
                               {"DELETE", "/account", "GET"},     {"PUT", "/inventory", "GET"},
                               {"GET", "/shop/validate", "POST"}, {"POST", "/version", "GET"}};
  for (const auto& e : wrong) {
    auto r = Client().Send(e.method, e.path, "", {});
    EXPECT_TRUE(IsError(r, 405, 405)) << e.method << " " << e.path;
    EXPECT_NE(r.HeaderText.find(std::string("Allow: ") + e.allow + "\r\n"), std::string::npos) << r.HeaderText;
  }
  // A query string does not change the path.
  EXPECT_EQ(Get("/account?user_id=someone", token).Status, 200);
}

TEST_F(ErrorsTest, AMissingOrRepeatedHostIs400AndHttp10WithoutHostIsServed) {
  auto port = Service().Port();
  auto noHost = RawExchange(port, "GET /version HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(noHost.rfind("HTTP/1.1 400", 0), 0u) << noHost;
  EXPECT_NE(noHost.find("2001"), std::string::npos);
  auto withHost = RawExchange(port, "GET /version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(withHost.rfind("HTTP/1.1 200", 0), 0u) << withHost;
  for (const char* twoHosts : {"GET /version HTTP/1.1\r\nHost: x\r\nHost: y\r\nConnection: close\r\n\r\n",
                               "GET /version HTTP/1.1\r\nHost: x\r\nHost: x\r\nConnection: close\r\n\r\n",
                               "GET /version HTTP/1.1\r\nHost: x, y\r\nConnection: close\r\n\r\n",
                               "GET /version HTTP/1.0\r\nHost: x\r\nHost: y\r\n\r\n"}) {
    auto answer = RawExchange(port, twoHosts);
    EXPECT_NE(answer.find(" 400 "), std::string::npos) << twoHosts << "\n" << answer;
    EXPECT_NE(answer.find("2001"), std::string::npos) << twoHosts;
  }
  auto old = RawExchange(port, "GET /version HTTP/1.0\r\n\r\n");
  EXPECT_EQ(old.rfind("HTTP/1.0 200", 0), 0u) << old;
}

TEST_F(ErrorsTest, BadBodiesAreInvalidInputAndChangeNothing) {
  auto before = Get("/account", token).Body;
  struct Case {
    const char* path;
    std::string body;
  };
  const std::string badUtf8 = "\xC3\x28";
  const Case cases[] = {
      {"/inventory/select", "{"},
      {"/inventory/select", "[]"},
      {"/inventory/select", "null"},
      {"/inventory/select", "\"flag_1\""},
      {"/inventory/select", ""},
      {"/inventory/select", R"({"selected_product_id": 5, "category": "flag"})"},
      {"/inventory/select", R"({"selected_product_id": "flag_1", "category": ["flag"]})"},
      {"/inventory/select", R"({"selected_product_id": "flag_1", "category": "flag", "deselected_product_id": 1})"},
      {"/inventory/select", R"({})"},
      {"/inventory/select", R"({"selected_product_id": "flag_1"})"},
      {"/inventory/select", "{\"selected_product_id\": \"flag_1" + badUtf8 + "\", \"category\": \"flag\"}"},
      {"/shop/validate", R"({"product_id": "flag_2", "myket": "yes"})"},
      {"/shop/validate", R"({"token": ""})"},
      {"/shop/validate", R"({"product_id": null})"},
      {"/shop/validate", R"({"product_id": "no_such_entry"})"},
      {"/shop/validate", "{\"product_id\": \"flag_2\"} trailing"},
      {"/inventory/reset", "{"},
      {"/inventory/reset", "nul"},
      {"/report", R"({"type": "Question"})"},
      {"/report", R"({"type": "question", "data": "57"})"},
      {"/report", R"({"type": "Question", "data": 57})"},
      {"/report", "{\"type\": \"Bug\", \"data\": \"" + badUtf8 + "\"}"},
      {"/report", R"({"type": "Bug", "data": ")" + std::string(5000, 'x') + R"("})"},
      {"/auth/initiate", R"({"identifier": 9121234567, "device_id": "d"})"},
      {"/auth/initiate", "{\"identifier\": \"0912123" + badUtf8 + "67\", \"device_id\": \"d\"}"},
      {"/auth/initiate", R"({"device_id": "d"})"},
      {"/auth/validate", R"({"identifier": "09121234567", "verification_code": 12345})"},
      {"/auth/validate", R"({"identifier": "09121234567", "display_name": 7, "verification_code": "12345"})"},
      {"/auth/guest", R"({"device_id": {"id": "d"}})"},
      {"/auth/guest", "{\"device_id\": \"" + badUtf8 + "\"}"},
      {"/auth/guest", std::string(600, '[') + std::string(600, ']')},
  };
  for (const auto& c : cases) {
    auto r = Client().Post(c.path, c.body, token);
    EXPECT_TRUE(IsError(r, 400, 2001)) << c.path << " " << c.body.substr(0, 80);
  }
  EXPECT_EQ(Get("/account", token).Body, before);
  EXPECT_EQ(LastCode("09121234567"), "") << "no code was made";
  EXPECT_EQ(DataOf<Tarkamon::RewardList>(Get("/reward", token)).size(), 0u);
}

TEST_F(ErrorsTest, BodiesOverTheLimitAre413WithInvalidInputAndTheServiceGoesOn) {
  auto before = Get("/account", token).Body;
  std::string megabyte = R"({"type": "Bug", "data": ")" + std::string(1 << 20, 'x') + R"("})";
  for (const char* path : {"/report", "/auth/guest", "/nothing"}) {
    auto r = Client().Post(path, megabyte, token);
    EXPECT_TRUE(IsError(r, 413, 2001)) << path;
  }
  // Just over the limit is refused, just under it is read.
  std::size_t limit = Options().MaxBodyBytes;
  std::string over = R"({"type":"Bug","data":")" + std::string(limit, 'y') + R"("})";
  EXPECT_TRUE(IsError(Client().Post("/report", over, token), 413, 2001));
  std::string under = R"({"type":"Bug","data":")" + std::string(100, 'y') + R"("})";
  EXPECT_EQ(Client().Post("/report", under, token).Status, 200);
  EXPECT_EQ(Get("/account", token).Body, before);
}

TEST_F(ErrorsTest, AFullDiskIs503WithOneLogLinePerCallAndChargesNothing) {
  auto& db = Service().Database();
  auto limitPages = [&](std::int64_t extra) {
    auto lock = db.Lock();
    auto q = db.Prepare("PRAGMA page_count");
    q.Step();
    db.Exec("PRAGMA max_page_count = " + std::to_string(q.Int(0) + extra));
  };
  auto before = DataOf<Tarkamon::User>(Get("/account", token));
  limitPages(2);
  Log().Clear();
  int full = 0, made = 0;
  for (int i = 0; i < 400 && full < 20; ++i) {
    auto r = PostNoToken("/auth/guest", {{"device_id", "full-disk-" + std::to_string(i)}});
    if (r.Status == 200) {
      ++made;
      continue;
    }
    ASSERT_TRUE(IsError(r, 503, 503)) << i << ": " << r.Body;
    ++full;
  }
  ASSERT_EQ(full, 20) << "the database never filled up (" << made << " accounts made)";
  auto purchase = Post("/shop/validate", {{"product_id", "gold_500"}}, token);
  EXPECT_TRUE(purchase.Status == 200 || IsError(purchase, 503, 503)) << purchase.Body;
  EXPECT_EQ(Log().Count(engine::log::Level::Error, "rollback failed"), 0);
  EXPECT_EQ(Log().Count(engine::log::Level::Error, "[api] POST /auth/guest failed"), full);

  // Room again: the same calls succeed, and nothing half-done was left behind.
  limitPages(100000);
  EXPECT_EQ(PostNoToken("/auth/guest", {{"device_id", "full-disk-0"}}).Status, 200);
  auto after = DataOf<Tarkamon::User>(Get("/account", token));
  if (purchase.Status == 503) {
    EXPECT_EQ(after.Wallet.Ruby, before.Wallet.Ruby) << "a refused purchase charged nothing";
    EXPECT_EQ(after.Wallet.Gold, before.Wallet.Gold);
  }
  EXPECT_TRUE(
      DataOf<Tarkamon::ValidatePurchaseResponse>(Post("/shop/validate", {{"product_id", "gold_500"}}, token)).Granted);
}

TEST_F(ErrorsTest, ADeletedAccountIsUnknownToItsOldToken) {
  auto user = DataOf<Tarkamon::User>(Get("/account", token));
  Service().Players().DeleteAccount(user.Account.UserId);
  for (const char* path :
       {"/account", "/profile", "/stats", "/wallet", "/inventory", "/leaderboard", "/reward", "/shop"}) {
    EXPECT_TRUE(IsError(Get(path, token), 404, 404)) << path;
  }
  EXPECT_TRUE(IsError(Post("/inventory/reset", nullptr, token), 404, 404));
  EXPECT_TRUE(IsError(Post("/shop/validate", {{"product_id", "flag_2"}}, token), 404, 404));
  EXPECT_TRUE(IsError(Post("/report", {{"type", "Bug"}, {"data", "x"}}, token), 404, 404));
  // The device gets a new guest account.
  auto fresh = DataOf<Tarkamon::User>(Get("/account", GuestToken("device-errors")));
  EXPECT_NE(fresh.Account.UserId, user.Account.UserId);
}

}  // namespace
}  // namespace tarkamon::server::testing
