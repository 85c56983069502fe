#include "server/player/player_store.hpp"

#include <memory>
#include <optional>
#include <stdexcept>

#include "protocol/records/report_records.hpp"
#include "server/common/api_failure.hpp"
#include "server/player/steps.hpp"

namespace tarkamon::server {
namespace {

std::optional<engine::json::DateTime> OptionalTime(const storage::Query& q, int column) {
  if (q.IsNull(column)) return std::nullopt;
  return FromMillis(q.Int(column));
}

std::int32_t Int32(const storage::Query& q, int column) { return static_cast<std::int32_t>(q.Int(column)); }

}  // namespace

PlayerStore::PlayerStore(storage::Database& db, const Catalogue& catalogue, const Environment& env, PlayerLimits limits)
    : db(db),
      catalogue(catalogue),
      env(env),
      limits(limits),
      leaderboardCalls(limits.LeaderboardPerUser),
      reportCalls(limits.ReportsPerUser),
      reportAddresses(limits.ReportsPerAddress) {}

Tarkamon::User PlayerStore::GetUser(const std::string& userId) {
  auto lock = db.Lock();
  auto q = db.Prepare(
      "SELECT a.is_guest, a.created_at, a.updated_at, "
      "p.display_name, p.picture_url, p.created_at, p.updated_at, "
      "s.xp, s.score, s.win_count, s.loss_count, s.game_count, s.created_at, s.updated_at, "
      "w.ruby, w.gold, w.created_at, w.updated_at "
      "FROM accounts a JOIN profiles p ON p.user_id = a.user_id JOIN stats s ON s.user_id = a.user_id "
      "JOIN wallets w ON w.user_id = a.user_id WHERE a.user_id = ?1");
  q.Bind(1, userId);
  if (!q.Step()) Fail(ErrorCode::NotFound, "unknown account");
  Tarkamon::User user;
  user.Account = {userId, q.Int(0) != 0, FromMillis(q.Int(1)), OptionalTime(q, 2)};
  user.Profile = {userId, q.Text(3), q.Text(4), FromMillis(q.Int(5)), OptionalTime(q, 6)};
  user.Stats = {userId,       Int32(q, 7),  Int32(q, 8),           Int32(q, 9),
                Int32(q, 10), Int32(q, 11), FromMillis(q.Int(12)), OptionalTime(q, 13)};
  user.Wallet = {userId, Int32(q, 14), Int32(q, 15), FromMillis(q.Int(16)), OptionalTime(q, 17)};
  user.Inventory = LoadInventory(userId);
  return user;
}

Tarkamon::Profile PlayerStore::GetProfile(const std::string& userId) {
  auto lock = db.Lock();
  auto q = db.Prepare("SELECT display_name, picture_url, created_at, updated_at FROM profiles WHERE user_id = ?1");
  q.Bind(1, userId);
  if (!q.Step()) Fail(ErrorCode::NotFound, "unknown account");
  return {userId, q.Text(0), q.Text(1), FromMillis(q.Int(2)), OptionalTime(q, 3)};
}

Tarkamon::Stats PlayerStore::GetStats(const std::string& userId) {
  auto lock = db.Lock();
  auto q = db.Prepare(
      "SELECT xp, score, win_count, loss_count, game_count, created_at, updated_at FROM stats WHERE user_id = ?1");
  q.Bind(1, userId);
  if (!q.Step()) Fail(ErrorCode::NotFound, "unknown account");
  return {userId,      Int32(q, 0), Int32(q, 1),          Int32(q, 2),
          Int32(q, 3), Int32(q, 4), FromMillis(q.Int(5)), OptionalTime(q, 6)};
}

Tarkamon::Wallet PlayerStore::GetWallet(const std::string& userId) {
  auto lock = db.Lock();
  auto q = db.Prepare("SELECT ruby, gold, created_at, updated_at FROM wallets WHERE user_id = ?1");
  q.Bind(1, userId);
  if (!q.Step()) Fail(ErrorCode::NotFound, "unknown account");
  return {userId, Int32(q, 0), Int32(q, 1), FromMillis(q.Int(2)), OptionalTime(q, 3)};
}

Tarkamon::InventoryMap PlayerStore::GetInventory(const std::string& userId) {
  auto lock = db.Lock();
  player::RequireAccount({db, catalogue, env}, userId);
  return LoadInventory(userId);
}

Tarkamon::InventoryMap PlayerStore::LoadInventory(const std::string& userId) {
  Tarkamon::InventoryMap inventory;
  auto q = db.Prepare("SELECT category, product_id, selected FROM inventory WHERE user_id = ?1 ORDER BY id");
  q.Bind(1, userId);
  while (q.Step()) {
    Tarkamon::InventoryItem item;
    item.Category = q.Text(0);
    item.ProductID = q.Text(1);
    item.Selected = q.Int(2) != 0;
    if (const auto* known = catalogue.FindItem(item.ProductID)) {
      item.Title = known->Title;
      item.Rarity = known->Rarity;
    }
    inventory[item.Category].push_back(std::move(item));
  }
  return inventory;
}

// --- Selection -----------------------------------------------------------------------------------------------

void PlayerStore::SelectItem(const std::string& userId, const Tarkamon::SelectInventoryItem& request) {
  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  player::RequireAccount(c, userId);

  auto ownedRow = [&](std::string_view productId) -> std::optional<std::pair<std::string, bool>> {
    auto q = db.Prepare("SELECT category, selected FROM inventory WHERE user_id = ?1 AND product_id = ?2");
    q.Bind(1, userId).Bind(2, productId);
    if (!q.Step()) return std::nullopt;
    return std::pair{q.Text(0), q.Int(1) != 0};
  };
  auto setSelected = [&](std::string_view productId, bool selected) {
    db.Prepare("UPDATE inventory SET selected = ?3 WHERE user_id = ?1 AND product_id = ?2")
        .Bind(1, userId)
        .Bind(2, productId)
        .Bind(3, selected)
        .Run();
  };

  auto chosen = ownedRow(request.SelectedProductID);
  if (!chosen) Fail(ErrorCode::InvalidInput, "the item is not owned");
  if (chosen->first != request.Category) Fail(ErrorCode::InvalidInput, "the item is not of that category");

  if (IsSingleSelection(request.Category)) {
    db.Prepare("UPDATE inventory SET selected = (product_id = ?3) WHERE user_id = ?1 AND category = ?2")
        .Bind(1, userId)
        .Bind(2, request.Category)
        .Bind(3, request.SelectedProductID)
        .Run();
  } else if (request.Category == "sticker") {
    const auto& out = request.DeselectedProductID;
    if (out && !out->empty() && *out != request.SelectedProductID) {
      auto leaving = ownedRow(*out);
      if (!leaving || leaving->first != "sticker" || !leaving->second)
        Fail(ErrorCode::InvalidInput, "the sticker to take out is not in use");
      setSelected(*out, false);
      setSelected(request.SelectedProductID, true);
    } else if (!chosen->second) {
      auto q =
          db.Prepare("SELECT COUNT(*) FROM inventory WHERE user_id = ?1 AND category = 'sticker' AND selected = 1");
      q.Bind(1, userId);
      q.Step();
      if (q.Int(0) >= kMaxSelectedStickers) Fail(ErrorCode::InvalidInput, "the sticker set is full");
      setSelected(request.SelectedProductID, true);
    }
  } else {
    Fail(ErrorCode::InvalidInput, "items of that category are not selected");
  }
  tx.Commit();
}

void PlayerStore::ResetInventory(const std::string& userId) {
  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  player::RequireAccount(c, userId);
  player::GiveStarterItems(c, userId);
  tx.Commit();
}

// --- Leaderboard ---------------------------------------------------------------------------------------------

Tarkamon::Leaderboard PlayerStore::GetLeaderboard(const std::string& userId, int size) {
  auto now = env.Now();
  if (!leaderboardCalls.Allow(userId, now)) Fail(ErrorCode::RateLimited, "the leaderboard was asked for too often");
  auto lock = db.Lock();
  Tarkamon::Leaderboard board;
  if (topPageSize != size || now >= topPageUntil || now + limits.LeaderboardCacheSeconds < topPageUntil) {
    topPage.clear();
    auto q = db.Prepare(
        "SELECT a.user_id, p.display_name, p.picture_url, s.score FROM stats s "
        "JOIN accounts a ON a.user_id = s.user_id JOIN profiles p ON p.user_id = s.user_id "
        "ORDER BY s.score DESC, a.id ASC LIMIT ?1");
    q.Bind(1, static_cast<std::int64_t>(size));
    while (q.Step())
      topPage.push_back({q.Text(0), q.Text(1), q.Text(2), Int32(q, 3), static_cast<std::int32_t>(topPage.size() + 1)});
    topPageSize = size;
    topPageUntil = now + limits.LeaderboardCacheSeconds;
  }
  board.Global = topPage;
  auto me = db.Prepare(
      "SELECT a.id, p.display_name, p.picture_url, s.score FROM accounts a "
      "JOIN profiles p ON p.user_id = a.user_id JOIN stats s ON s.user_id = a.user_id WHERE a.user_id = ?1");
  me.Bind(1, userId);
  if (!me.Step()) Fail(ErrorCode::NotFound, "unknown account");
  // Two range counts on the score index instead of one scan of every account.
  auto higher = db.Prepare("SELECT COUNT(*) FROM stats WHERE score > ?1");
  higher.Bind(1, me.Int(3));
  higher.Step();
  auto tiedBefore = db.Prepare(
      "SELECT COUNT(*) FROM stats s JOIN accounts a ON a.user_id = s.user_id WHERE s.score = ?1 AND a.id < ?2");
  tiedBefore.Bind(1, me.Int(3)).Bind(2, me.Int(0));
  tiedBefore.Step();
  board.Player = {userId, me.Text(1), me.Text(2), Int32(me, 3),
                  static_cast<std::int32_t>(higher.Int(0) + tiedBefore.Int(0) + 1)};
  return board;
}

// --- Reports -------------------------------------------------------------------------------------------------

void PlayerStore::AddReport(const std::string& userId, std::string_view address, std::string_view type,
                            std::string_view data) {
  if (!Tarkamon::ParseReportType(type)) Fail(ErrorCode::InvalidInput, "unknown report type");
  if (data.size() > kMaxReportBytes) Fail(ErrorCode::InvalidInput, "the report is too long");
  const auto now = env.Now();
  if (reportAddresses.Exhausted(address, now)) Fail(ErrorCode::RateLimited, "too many reports from this address");
  if (!reportCalls.Allow(userId, now)) Fail(ErrorCode::RateLimited, "too many reports");
  reportAddresses.Allow(address, now);
  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  player::RequireAccount(c, userId);
  if (type == Tarkamon::ReportTypeName(Tarkamon::ReportType::Question)) {
    auto q = db.Prepare("SELECT 1 FROM reports WHERE user_id = ?1 AND type = ?2 AND data = ?3 LIMIT 1");
    q.Bind(1, userId).Bind(2, type).Bind(3, data);
    if (q.Step()) return;  // this player reported this question already
  }
  db.Prepare("INSERT INTO reports (user_id, type, data, created_at) VALUES (?1, ?2, ?3, ?4)")
      .Bind(1, userId)
      .Bind(2, type)
      .Bind(3, data)
      .Bind(4, ToMillis(env.Now()))
      .Run();
  tx.Commit();
}

// --- Rewards -------------------------------------------------------------------------------------------------

Tarkamon::Reward PlayerStore::GrantChest(const std::string& userId, std::string_view rarity, std::string_view productId,
                                         std::int32_t gold, std::int32_t ruby) {
  if (gold < 0 || ruby < 0) throw std::invalid_argument("a chest cannot take currency");
  const CatalogueItem* item = nullptr;
  if (!productId.empty()) {
    item = catalogue.FindItem(productId);
    if (!item || !IsCosmetic(item->Category))
      throw std::invalid_argument("a chest item must be a cosmetic product of the catalogue");
  }
  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  player::RequireAccount(c, userId);
  Tarkamon::Reward reward{std::string(rarity), std::string(productId), item ? item->Category : "", false, ruby, gold};
  if (item) reward.ProductExist = !player::AddItem(c, userId, *item);
  if (gold > 0) player::Credit(c, userId, "gold", gold);
  if (ruby > 0) player::Credit(c, userId, "ruby", ruby);
  db.Prepare(
        "INSERT INTO rewards (user_id, rarity, product_id, category, product_exist, gold, ruby, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
      .Bind(1, userId)
      .Bind(2, reward.Rarity)
      .Bind(3, reward.ProductId)
      .Bind(4, reward.Category)
      .Bind(5, reward.ProductExist)
      .Bind(6, static_cast<std::int64_t>(gold))
      .Bind(7, static_cast<std::int64_t>(ruby))
      .Bind(8, ToMillis(env.Now()))
      .Run();
  tx.Commit();
  return reward;
}

Tarkamon::RewardList PlayerStore::TakeRewards(const std::string& userId) {
  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  player::RequireAccount(c, userId);
  Tarkamon::RewardList rewards;
  {
    auto q = db.Prepare(
        "SELECT rarity, product_id, category, product_exist, ruby, gold FROM rewards WHERE user_id = ?1 ORDER BY id");
    q.Bind(1, userId);
    while (q.Step()) {
      rewards.push_back(std::make_shared<Tarkamon::Reward>(
          Tarkamon::Reward{q.Text(0), q.Text(1), q.Text(2), q.Int(3) != 0, Int32(q, 4), Int32(q, 5)}));
    }
  }
  db.Prepare("DELETE FROM rewards WHERE user_id = ?1").Bind(1, userId).Run();
  tx.Commit();
  return rewards;
}

// --- Deletion ------------------------------------------------------------------------------------------------

void PlayerStore::DeleteAccount(const std::string& userId) {
  auto lock = db.Lock();
  storage::Transaction tx(db);
  db.Prepare("DELETE FROM accounts WHERE user_id = ?1").Bind(1, userId).Run();
  tx.Commit();
}

}  // namespace tarkamon::server
