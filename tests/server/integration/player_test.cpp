// The player's own data over HTTP, read back through the shared records: starter data, selection, reset, the
// leaderboard, rewards, reports, and the wall between players.
#include "protocol/records/records.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/player/player_store.hpp"
#include "server/storage/database.hpp"
#include "server_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

using nlohmann::ordered_json;

class PlayerTest : public ServerTest {
 protected:
  void SetUp() override {
    Options().InventoryReset = true;  // the reset's own behaviour is tested here
    StartServer();
  }

  Tarkamon::User Account(const std::string& token) { return DataOf<Tarkamon::User>(Get("/account", token)); }
  HttpResult Select(const std::string& token, const std::string& id, const std::string& category,
                    const ordered_json& deselect = nullptr) {
    return Post("/inventory/select",
                {{"selected_product_id", id}, {"category", category}, {"deselected_product_id", deselect}}, token);
  }
  // The selected product ids of one category, in inventory order.
  static std::vector<std::string> InUse(const Tarkamon::User& user, const std::string& category) {
    std::vector<std::string> ids;
    if (!user.Inventory.count(category)) return ids;
    for (const auto& item : user.Inventory.at(category))
      if (item.Selected) ids.push_back(item.ProductID);
    return ids;
  }
  void SetScore(const std::string& userId, int score) {
    auto& db = Service().Database();
    auto lock = db.Lock();
    db.Prepare("UPDATE stats SET score = ?2 WHERE user_id = ?1").Bind(1, userId).Bind(2, score).Run();
  }
};

TEST_F(PlayerTest, NewAccountHasTheStarterDataInEveryEndpoint) {
  std::string token = GuestToken("device-starter");
  auto user = Account(token);
  EXPECT_FALSE(user.Account.UserId.empty());
  EXPECT_EQ(user.Account.UserId.find("bot"), std::string::npos);
  EXPECT_EQ(user.Account.CreatedAt, ClockNow().UtcNow());
  EXPECT_FALSE(user.Account.UpdatedAt.has_value());
  EXPECT_EQ(user.Wallet, (Tarkamon::Wallet{user.Account.UserId, 20, 500, ClockNow().UtcNow(), std::nullopt}));
  EXPECT_EQ(user.Stats, (Tarkamon::Stats{user.Account.UserId, 0, 0, 0, 0, 0, ClockNow().UtcNow(), std::nullopt}));
  EXPECT_EQ(user.Profile.UserId, user.Account.UserId);

  EXPECT_EQ(InUse(user, "flag"), std::vector<std::string>{"flag_1"});
  EXPECT_EQ(InUse(user, "flag_base"), std::vector<std::string>{"flagbase_1"});
  EXPECT_EQ(InUse(user, "castle"), std::vector<std::string>{"castle_1"});
  ASSERT_EQ(user.Inventory.at("sticker").size(), 4u);
  EXPECT_EQ(InUse(user, "sticker"), (std::vector<std::string>{"sticker_1", "sticker_2", "sticker_3"}));
  EXPECT_EQ(user.Inventory.size(), 4u) << "only the categories owned";
  for (const auto& [category, items] : user.Inventory) {
    for (const auto& item : items) {
      EXPECT_EQ(item.Category, category);
      const auto* known = Service().Items().FindItem(item.ProductID);
      ASSERT_NE(known, nullptr) << item.ProductID;
      EXPECT_EQ(item.Title, known->Title);
      EXPECT_EQ(item.Rarity, known->Rarity);
    }
  }

  EXPECT_EQ(DataOf<Tarkamon::Profile>(Get("/profile", token), "profile"), user.Profile);
  EXPECT_EQ(DataOf<Tarkamon::Stats>(Get("/stats", token), "stats"), user.Stats);
  EXPECT_EQ(DataOf<Tarkamon::Wallet>(Get("/wallet", token)), user.Wallet);
  EXPECT_EQ(DataOf<Tarkamon::InventoryMap>(Get("/inventory", token)), user.Inventory);
  EXPECT_EQ(DataOf<Tarkamon::Account>(Get("/account", token), "account"), user.Account);
}

TEST_F(PlayerTest, SelectionFollowsTheCategoryRules) {
  std::string token = GuestToken("device-select");
  auto id = Account(token).Account.UserId;
  ASSERT_EQ(Post("/shop/validate", {{"product_id", "flag_2"}}, token).Status, 200);
  for (const char* sticker : {"sticker_5", "sticker_6", "sticker_7", "sticker_8", "sticker_9", "sticker_10"})
    Service().Players().GrantChest(id, "base", sticker, 0, 0);

  struct Step {
    std::string id, category;
    ordered_json deselect;
    bool accepted;
    std::vector<std::string> flags, stickers;  // in use afterwards
  };
  using V = std::vector<std::string>;
  const V three{"sticker_1", "sticker_2", "sticker_3"};
  const V eight{"sticker_1", "sticker_2", "sticker_3", "sticker_4", "sticker_5", "sticker_6", "sticker_7", "sticker_8"};
  const V swapped{"sticker_2", "sticker_3", "sticker_4", "sticker_5",
                  "sticker_6", "sticker_7", "sticker_8", "sticker_9"};
  const Step steps[] = {
      {"flag_2", "flag", nullptr, true, {"flag_2"}, three},
      {"flag_2", "flag", "flag_1", true, {"flag_2"}, three},  // a flag ignores the deselection
      {"flag_1", "flag", nullptr, true, {"flag_1"}, three},
      {"sticker_1", "sticker", nullptr, true, {"flag_1"}, three},  // already in use
      {"sticker_4", "sticker", nullptr, true, {"flag_1"}, {"sticker_1", "sticker_2", "sticker_3", "sticker_4"}},
      {"sticker_5", "sticker", nullptr, true, {"flag_1"}, V(eight.begin(), eight.begin() + 5)},
      {"sticker_6", "sticker", nullptr, true, {"flag_1"}, V(eight.begin(), eight.begin() + 6)},
      {"sticker_7", "sticker", nullptr, true, {"flag_1"}, V(eight.begin(), eight.begin() + 7)},
      {"sticker_8", "sticker", nullptr, true, {"flag_1"}, eight},
      {"sticker_9", "sticker", nullptr, false, {"flag_1"}, eight},  // at most eight
      {"sticker_9", "sticker", "sticker_1", true, {"flag_1"}, swapped},
      {"sticker_10", "sticker", "sticker_1", false, {"flag_1"}, swapped},  // sticker_1 is no longer in use
      {"sticker_10", "sticker", "flag_1", false, {"flag_1"}, swapped},     // not a sticker
      {"sticker_10", "sticker", "sticker_77", false, {"flag_1"}, swapped},
      {"castle_2", "castle", nullptr, false, {"flag_1"}, swapped},  // not owned
      {"flag_2", "castle", nullptr, false, {"flag_1"}, swapped},    // wrong category
      {"flag_2", "Flag", nullptr, false, {"flag_1"}, swapped},
      {"gold_100", "gold", nullptr, false, {"flag_1"}, swapped},
  };
  for (const auto& s : steps) {
    auto r = Select(token, s.id, s.category, s.deselect);
    if (s.accepted) {
      EXPECT_EQ(r.Status, 200) << s.id << ": " << r.Body;
      EXPECT_TRUE(DataOf<bool>(r)) << s.id;
    } else {
      EXPECT_TRUE(IsError(r, 400, 2001)) << s.id;
    }
    auto user = Account(token);
    EXPECT_EQ(InUse(user, "flag"), s.flags) << s.id;
    EXPECT_EQ(InUse(user, "sticker"), s.stickers) << s.id << " deselecting " << s.deselect;
  }
}

TEST_F(PlayerTest, ResetGivesTheStarterItemsBackAndKeepsTheWallet) {
  std::string token = GuestToken("device-reset");
  auto starter = Account(token);
  ASSERT_EQ(Post("/shop/validate", {{"product_id", "flag_2"}}, token).Status, 200);
  ASSERT_EQ(Select(token, "flag_2", "flag").Status, 200);
  ASSERT_EQ(Select(token, "sticker_4", "sticker").Status, 200);
  auto bought = Account(token);
  ASSERT_NE(bought.Inventory, starter.Inventory);

  auto r = Post("/inventory/reset", nullptr, token);
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_TRUE(DataOf<bool>(r));
  auto reset = Account(token);
  EXPECT_EQ(reset.Inventory, starter.Inventory);
  EXPECT_EQ(reset.Wallet.Gold, bought.Wallet.Gold);
}

TEST_F(PlayerTest, LeaderboardRanksByScoreThenByEarlierAccount) {
  std::vector<std::string> tokens, ids;
  for (int i = 0; i < 4; ++i) {
    tokens.push_back(GuestToken("device-board-" + std::to_string(i)));
    ids.push_back(Account(tokens.back()).Account.UserId);
  }
  SetScore(ids[0], 10);
  SetScore(ids[1], 30);
  SetScore(ids[2], 10);
  SetScore(ids[3], 0);
  auto board = DataOf<Tarkamon::Leaderboard>(Get("/leaderboard", tokens[2]));
  ASSERT_EQ(board.Global.size(), 4u);
  const std::pair<int, int> expected[] = {{1, 30}, {0, 10}, {2, 10}, {3, 0}};  // (account, score)
  for (int rank = 0; rank < 4; ++rank) {
    EXPECT_EQ(board.Global[rank].UserId, ids[expected[rank].first]) << rank;
    EXPECT_EQ(board.Global[rank].Score, expected[rank].second);
    EXPECT_EQ(board.Global[rank].Rank, rank + 1);
    EXPECT_FALSE(board.Global[rank].DisplayName.empty());
  }
  EXPECT_EQ(board.Player, board.Global[2]);
}

TEST_F(PlayerTest, LeaderboardShowsTheTopFiftyAndTheCallersOwnRow) {
  std::string last;
  for (int i = 0; i < 55; ++i) {
    last = GuestToken("device-top-" + std::to_string(i));
    SetScore(Account(last).Account.UserId, 1000 - i);
  }
  std::string zero = GuestToken("device-zero");
  auto board = DataOf<Tarkamon::Leaderboard>(Get("/leaderboard", zero));
  ASSERT_EQ(board.Global.size(), 50u);
  EXPECT_EQ(board.Global.front().Score, 1000);
  EXPECT_EQ(board.Global.back().Rank, 50);
  EXPECT_EQ(board.Player.UserId, Account(zero).Account.UserId);
  EXPECT_EQ(board.Player.Rank, 56);
  EXPECT_EQ(DataOf<Tarkamon::Leaderboard>(Get("/leaderboard", last)).Player.Rank, 55);
}

TEST_F(PlayerTest, TheTopPageIsSharedForAFewSecondsAndTheCallersRowIsAlwaysFresh) {
  std::string a = GuestToken("device-cache-a"), b = GuestToken("device-cache-b");
  auto idA = Account(a).Account.UserId, idB = Account(b).Account.UserId;
  SetScore(idA, 50);
  SetScore(idB, 10);
  auto first = DataOf<Tarkamon::Leaderboard>(Get("/leaderboard", a));
  ASSERT_EQ(first.Global.size(), 2u);
  EXPECT_EQ(first.Global[0].UserId, idA);
  SetScore(idB, 90);
  auto cached = DataOf<Tarkamon::Leaderboard>(Get("/leaderboard", b));
  EXPECT_EQ(cached.Global, first.Global) << "the page built a moment ago";
  EXPECT_EQ(cached.Player.Rank, 1) << "the caller's own row is read now";
  EXPECT_EQ(cached.Player.Score, 90);
  ClockNow().Advance(std::chrono::seconds(5));
  auto fresh = DataOf<Tarkamon::Leaderboard>(Get("/leaderboard", a));
  EXPECT_EQ(fresh.Global[0].UserId, idB);
  EXPECT_EQ(fresh.Player.Rank, 2);
}

TEST_F(PlayerTest, LeaderboardAndReportsAreLimitedPerPlayer) {
  std::string token = GuestToken("device-limits"), other = GuestToken("device-limits-2");
  int served = 0;
  for (int i = 0; i < 40; ++i) {
    auto r = Get("/leaderboard", token);
    if (r.Status == 200)
      ++served;
    else
      EXPECT_TRUE(IsError(r, 429, 429)) << i;
  }
  EXPECT_EQ(served, 30);
  EXPECT_EQ(Get("/leaderboard", other).Status, 200) << "another player is not limited";
  ClockNow().Advance(std::chrono::minutes(1));
  EXPECT_EQ(Get("/leaderboard", token).Status, 200);

  int stored = 0;
  for (int i = 0; i < 25; ++i) {
    auto r = Post("/report", {{"type", "Feedback"}, {"data", std::string(4096, 'x')}}, token);
    if (r.Status == 200)
      ++stored;
    else
      EXPECT_TRUE(IsError(r, 429, 429)) << i;
  }
  EXPECT_EQ(stored, 20);
  ClockNow().Advance(std::chrono::minutes(10));
  // The same question reported again is answered and stored once.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Post("/report", {{"type", "Question"}, {"data", "57"}}, token).Status, 200);
  EXPECT_EQ(Post("/report", {{"type", "Question"}, {"data", "58"}}, token).Status, 200);
  auto& db = Service().Database();
  auto lock = db.Lock();
  auto q = db.Prepare("SELECT COUNT(*), SUM(data = '57') FROM reports WHERE type = 'Question'");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.Int(0), 2);
  EXPECT_EQ(q.Int(1), 1);
}

TEST_F(PlayerTest, ReportsAreLimitedPerAddressWhateverAccountSendsThem) {
  const int perAddress = PlayerLimits{}.ReportsPerAddress.Attempts, perUser = PlayerLimits{}.ReportsPerUser.Attempts;
  const ordered_json report = {{"type", "Feedback"}, {"data", std::string(4096, 'x')}};
  // Fresh guests from one address, each until it is refused.
  int stored = 0, guests = 0;
  for (; guests < perAddress / perUser + 3; ++guests) {
    std::string token = GuestToken("device-spam-" + std::to_string(guests));
    for (int i = 0; i < perUser; ++i) {
      auto r = Post("/report", report, token);
      if (r.Status == 200)
        ++stored;
      else
        EXPECT_TRUE(IsError(r, 429, 429)) << guests << " " << i;
    }
  }
  EXPECT_EQ(stored, perAddress);

  // Another address is not limited by this one, and the address gets its allowance back with the window.
  TestClient elsewhere(Service().BaseUrl());
  elsewhere.SetLocalAddress("127.0.0.2");
  std::string token = GuestToken("device-elsewhere");
  EXPECT_EQ(elsewhere.Post("/report", report.dump(), token).Status, 200);
  EXPECT_TRUE(IsError(Post("/report", report, token), 429, 429));
  ClockNow().Advance(std::chrono::minutes(10));
  EXPECT_EQ(Post("/report", report, token).Status, 200);
}

TEST_F(PlayerTest, ChestsAreCreditedWhenMadeAndHandedOutOnce) {
  std::string token = GuestToken("device-chest");
  auto id = Account(token).Account.UserId;
  auto first = Service().Players().GrantChest(id, "rare", "castle_2", 150, 2);
  auto second = Service().Players().GrantChest(id, "base", "flag_1", 40, 0);
  auto third = Service().Players().GrantChest(id, "good", "", 0, 5);
  auto user = Account(token);
  EXPECT_EQ(user.Wallet.Gold, 500 + 150 + 40);
  EXPECT_EQ(user.Wallet.Ruby, 20 + 2 + 5);
  EXPECT_FALSE(first.ProductExist);
  EXPECT_TRUE(second.ProductExist) << "flag_1 was owned";
  ASSERT_TRUE(user.Inventory.count("castle"));
  EXPECT_EQ(user.Inventory.at("castle").size(), 2u);

  auto rewards = DataOf<Tarkamon::RewardList>(Get("/reward", token));
  ASSERT_EQ(rewards.size(), 3u);
  EXPECT_EQ(*rewards[0], (Tarkamon::Reward{"rare", "castle_2", "castle", false, 2, 150}));
  EXPECT_EQ(*rewards[1], (Tarkamon::Reward{"base", "flag_1", "flag", true, 0, 40}));
  EXPECT_EQ(*rewards[2], (Tarkamon::Reward{"good", "", "", false, 5, 0}));
  EXPECT_TRUE(DataOf<Tarkamon::RewardList>(Get("/reward", token)).empty());
  EXPECT_EQ(Account(token).Wallet.Gold, 690) << "handing out does not credit again";
}

TEST_F(PlayerTest, ReportsAreStoredForTheCaller) {
  std::string token = GuestToken("device-report");
  auto id = Account(token).Account.UserId;
  auto r = Post("/report", {{"type", "Question"}, {"data", "57"}}, token);
  ASSERT_EQ(r.Status, 200) << r.Body;
  EXPECT_TRUE(DataOf<bool>(r, "ok"));
  for (const char* type : {"Bug", "Feedback", "Other"})
    EXPECT_EQ(Post("/report", {{"type", type}, {"data", ""}}, token).Status, 200);
  auto& db = Service().Database();
  auto lock = db.Lock();
  auto q = db.Prepare("SELECT type, data FROM reports WHERE user_id = ?1 ORDER BY id");
  q.Bind(1, id);
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.Text(0), "Question");
  EXPECT_EQ(q.Text(1), "57");
  int rows = 1;
  while (q.Step()) ++rows;
  EXPECT_EQ(rows, 4);
}

TEST_F(PlayerTest, NobodyReachesAnotherPlayersData) {
  std::string alice = GuestToken("device-alice");
  std::string bob = GuestToken("device-bob");
  auto bobBefore = Account(bob);
  ASSERT_EQ(Post("/shop/validate", {{"product_id", "flag_2"}}, bob).Status, 200);
  auto bobAfter = Account(bob);

  // Alice's calls name Bob's id and Bob's item: she still only reaches her own account.
  auto aliceBefore = Account(alice);
  EXPECT_TRUE(IsError(
      Post("/inventory/select",
           {{"selected_product_id", "flag_2"}, {"category", "flag"}, {"user_id", bobAfter.Account.UserId}}, alice),
      400, 2001));
  EXPECT_EQ(Get("/account?user_id=" + bobAfter.Account.UserId, alice).Body, Get("/account", alice).Body);
  ASSERT_EQ(Post("/shop/validate", {{"product_id", "flag_2"}, {"user_id", bobAfter.Account.UserId}}, alice).Status,
            200);
  ASSERT_EQ(Post("/inventory/reset", {{"user_id", bobAfter.Account.UserId}}, alice).Status, 200);
  Service().Players().GrantChest(aliceBefore.Account.UserId, "base", "", 10, 0);
  ASSERT_EQ(DataOf<Tarkamon::RewardList>(Get("/reward", alice)).size(), 1u);

  auto bobNow = Account(bob);
  EXPECT_EQ(bobNow, bobAfter);
  EXPECT_NE(bobNow.Wallet.Gold, bobBefore.Wallet.Gold);
  auto aliceNow = Account(alice);
  EXPECT_EQ(aliceNow.Account.UserId, aliceBefore.Account.UserId);
  EXPECT_EQ(aliceNow.Wallet.Gold, 500 - 300 + 10);

  // The shop's bought flags are each player's own.
  auto bought = [&](const std::string& token, const std::string& productId) {
    for (const auto& c : DataOf<Tarkamon::CollectionList>(Get("/shop", token)))
      if (c->Products)
        for (const auto& p : *c->Products)
          if (p.Product.PublicID == productId) return p.Bought;
    ADD_FAILURE() << productId << " is not in the shop";
    return false;
  };
  EXPECT_TRUE(bought(bob, "flag_2"));
  EXPECT_FALSE(bought(alice, "flag_2"));
}

}  // namespace
}  // namespace tarkamon::server::testing
