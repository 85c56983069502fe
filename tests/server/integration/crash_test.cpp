// kill -9 of the backend in the middle of a burst of purchases: every purchase that was acknowledged is stored
// once, the wallet matches the stored purchases exactly, and repeating the keys that got no answer charges each
// at most once.
#include <atomic>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "program.hpp"
#include "server/storage/database.hpp"
#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

const std::regex kListening(R"(listening on (http://127\.0\.0\.1:[0-9]+))");

class PurchaseCrashTest : public ServerTest {
 protected:
  std::string db = dir.File("burst.db");

  std::unique_ptr<Program> Launch(std::string& url) {
    auto program =
        std::make_unique<Program>(std::vector<std::string>{"--port", "0", "--db", db, "--no-matches", "--quiet"});
    auto found = program->ReadUntil(kListening);
    EXPECT_TRUE(found) << program->Output();
    url = found.value_or("");
    return program;
  }
  static HttpResult Buy(TestClient& client, const std::string& token, const std::string& key) {
    return client.Send("POST", "/shop/validate", R"({"product_id":"gold_500"})",
                       {{"Content-Type", "application/json"}, {"token", token}, {"Purchase-Key", key}});
  }
  struct Stored {
    std::int64_t Gold = 0, Ruby = 0, Purchases = 0;
    std::map<std::string, int> RowsPerKey;
  };
  Stored Read() {
    storage::Database d(db);
    Stored s;
    auto w = d.Prepare("SELECT gold, ruby FROM wallets");
    EXPECT_TRUE(w.Step());
    s.Gold = w.Int(0);
    s.Ruby = w.Int(1);
    auto p = d.Prepare("SELECT purchase_key FROM purchases");
    while (p.Step()) {
      ++s.Purchases;
      ++s.RowsPerKey[p.IsNull(0) ? "" : p.Text(0)];
    }
    return s;
  }
};

TEST_F(PurchaseCrashTest, EveryAcknowledgedPurchaseSurvivesAKillOnceAndTheWalletIsExact) {
  std::string url, token;
  {
    auto program = Launch(url);
    TestClient client(url);
    auto guest = client.Post("/auth/guest", R"({"device_id":"burst-device"})");
    ASSERT_EQ(guest.Status, 200);
    token = DataOf<std::string>(guest, "token");
    ASSERT_EQ(program->Stop(SIGTERM), 0);
  }
  constexpr std::int64_t kRuby = 100000, kGold = 500;
  {
    storage::Database d(db);
    d.Exec("UPDATE wallets SET ruby = 100000, gold = 500");
  }

  std::mutex mutex;
  std::set<std::string> acknowledged, attempted;
  std::atomic<int> acks{0};
  {
    auto program = Launch(url);
    std::vector<std::thread> buyers;
    for (int t = 0; t < 8; ++t) {
      buyers.emplace_back([&, t] {
        TestClient client(url);
        for (int i = 0; i < 400; ++i) {
          std::string key = "burst-" + std::to_string(t) + "-" + std::to_string(i);
          {
            std::lock_guard lock(mutex);
            attempted.insert(key);
          }
          auto r = Buy(client, token, key);
          if (r.Status == 0) return;  // the backend is gone
          if (r.Status == 200 && DataOf<Tarkamon::ValidatePurchaseResponse>(r).Granted) {
            std::lock_guard lock(mutex);
            acknowledged.insert(key);
            ++acks;
          }
        }
      });
    }
    // A watchdog, not a timing check: a backend that stops answering fails the test instead of hanging it.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (acks.load() < 60 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    ::kill(program->Pid(), SIGKILL);
    program->Wait();
    for (auto& b : buyers) b.join();
  }
  ASSERT_GE(acknowledged.size(), 60u);
  ASSERT_LT(acknowledged.size(), attempted.size()) << "the kill came in the middle of the burst";

  auto after = Read();
  for (const auto& key : acknowledged) EXPECT_EQ(after.RowsPerKey[key], 1) << key;
  for (const auto& [key, rows] : after.RowsPerKey) EXPECT_EQ(rows, 1) << key;
  EXPECT_EQ(after.Ruby, kRuby - 10 * after.Purchases);
  EXPECT_EQ(after.Gold, kGold + 500 * after.Purchases);

  // The client repeats what got no answer, with the same keys: nothing is bought twice.
  {
    auto program = Launch(url);
    TestClient client(url);
    for (const auto& key : attempted) {
      auto r = Buy(client, token, key);
      ASSERT_EQ(r.Status, 200) << r.Body;
      EXPECT_TRUE(DataOf<Tarkamon::ValidatePurchaseResponse>(r).Granted) << key;
    }
    ASSERT_EQ(program->Stop(SIGTERM), 0);
  }
  auto settled = Read();
  EXPECT_EQ(settled.Purchases, static_cast<std::int64_t>(attempted.size()));
  for (const auto& key : attempted) EXPECT_EQ(settled.RowsPerKey[key], 1) << key;
  EXPECT_EQ(settled.Ruby, kRuby - 10 * settled.Purchases);
  EXPECT_EQ(settled.Gold, kGold + 500 * settled.Purchases);
}

}  // namespace
}  // namespace tarkamon::server::testing
