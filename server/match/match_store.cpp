#include "server/match/match_store.hpp"

#include <algorithm>
#include <limits>

#include "server/player/steps.hpp"

namespace tarkamon::server::match {
namespace {

std::int32_t ReadInt(storage::Query& q, int column) { return static_cast<std::int32_t>(q.Int(column)); }

}  // namespace

MatchStore::MatchStore(storage::Database& db, const Catalogue& catalogue, PlayerStore& players,
                       const engine::ClockSource* clock, RandomSource* random)
    : db(db), catalogue(catalogue), players(players), env(clock, random, {}) {}

Entrant MatchStore::LoadEntrant(const std::string& userId) {
  Tarkamon::User user = players.GetUser(userId);
  Entrant e;
  e.UserId = userId;
  e.Gold = user.Wallet.Gold;
  e.Score = user.Stats.Score;
  e.Card.DisplayName = user.Profile.DisplayName;
  e.Card.PictureUrl = user.Profile.PictureUrl;
  e.Card.Score = user.Stats.Score;
  e.Card.UserID = userId;
  for (const char* category : {"flag", "flag_base", "castle"}) {
    auto it = user.Inventory.find(category);
    if (it != user.Inventory.end())
      for (const auto& item : it->second)
        if (item.Selected) e.Card.Appearance[category] = item.ProductID;
    // The starter kit always selects one of each; an account without one still shows something.
    if (!e.Card.Appearance.count(category))
      for (const auto& id : catalogue.Starter().Selected)
        if (const auto* item = catalogue.FindItem(id); item && item->Category == category)
          e.Card.Appearance[category] = id;
  }
  if (auto it = user.Inventory.find("sticker"); it != user.Inventory.end())
    for (const auto& item : it->second) e.Stickers.insert(item.ProductID);
  auto lock = db.Lock();
  auto q =
      db.Prepare("SELECT question_id, MAX(match_id) FROM question_history WHERE user_id = ?1 GROUP BY question_id");
  q.Bind(1, userId);
  while (q.Step()) e.Met[q.Int(0)] = static_cast<std::uint64_t>(q.Int(1));
  return e;
}

MatchStore::Charge MatchStore::ChargeEntry(const std::vector<std::string>& userIds, std::int32_t amount) {
  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  Charge charge;
  for (const auto& id : userIds)
    if (!player::Charge(c, id, "gold", amount)) charge.Short.push_back(id);
  if (!charge.Short.empty()) return charge;
  auto now = ToMillis(env.Now());
  db.Prepare("INSERT INTO live_matches (fee, state, created_at, updated_at) VALUES (?1, '', ?2, ?2)")
      .Bind(1, static_cast<std::int64_t>(amount))
      .Bind(2, now)
      .Run();
  charge.MatchId = static_cast<std::uint64_t>(db.LastInsertId());
  for (const auto& id : userIds)
    db.Prepare("INSERT INTO live_match_players (match_id, user_id) VALUES (?1, ?2)")
        .Bind(1, static_cast<std::int64_t>(charge.MatchId))
        .Bind(2, id)
        .Run();
  tx.Commit();
  return charge;
}

void MatchStore::SaveState(std::uint64_t matchId, const std::string& state) {
  auto lock = db.Lock();
  db.Prepare("UPDATE live_matches SET state = ?2, updated_at = ?3 WHERE id = ?1")
      .Bind(1, static_cast<std::int64_t>(matchId))
      .Bind(2, state)
      .Bind(3, ToMillis(env.Now()))
      .Run();
}

void MatchStore::RefundMatch(std::uint64_t matchId) {
  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  std::int64_t fee = -1;
  {
    auto q = db.Prepare("SELECT fee FROM live_matches WHERE id = ?1");
    q.Bind(1, static_cast<std::int64_t>(matchId));
    if (q.Step()) fee = q.Int(0);
  }
  if (fee < 0) return;
  std::vector<std::string> paid;
  {
    auto q = db.Prepare("SELECT user_id FROM live_match_players WHERE match_id = ?1 ORDER BY user_id");
    q.Bind(1, static_cast<std::int64_t>(matchId));
    while (q.Step()) paid.push_back(q.Text(0));
  }
  for (const auto& id : paid)
    if (fee > 0 && player::AccountExists(c, id)) player::Credit(c, id, "gold", static_cast<std::int32_t>(fee));
  db.Prepare("DELETE FROM live_matches WHERE id = ?1").Bind(1, static_cast<std::int64_t>(matchId)).Run();
  tx.Commit();
}

std::vector<StoredMatch> MatchStore::Unfinished() {
  auto lock = db.Lock();
  std::vector<StoredMatch> out;
  {
    auto q = db.Prepare("SELECT id, fee, state FROM live_matches ORDER BY id");
    while (q.Step()) out.push_back(StoredMatch{static_cast<std::uint64_t>(q.Int(0)), ReadInt(q, 1), {}, q.Text(2)});
  }
  for (auto& m : out) {
    auto q = db.Prepare("SELECT user_id FROM live_match_players WHERE match_id = ?1 ORDER BY user_id");
    q.Bind(1, static_cast<std::int64_t>(m.Id));
    while (q.Step()) m.Players.push_back(q.Text(0));
  }
  return out;
}

void MatchStore::RememberMet(const std::string& userId, std::uint64_t matchId, const std::vector<std::int64_t>& met) {
  for (auto question : met)
    db.Prepare("INSERT OR IGNORE INTO question_history (user_id, match_id, question_id) VALUES (?1, ?2, ?3)")
        .Bind(1, userId)
        .Bind(2, static_cast<std::int64_t>(matchId))
        .Bind(3, question)
        .Run();
  db.Prepare(
        "DELETE FROM question_history WHERE user_id = ?1 AND match_id NOT IN "
        "(SELECT DISTINCT match_id FROM question_history WHERE user_id = ?1 ORDER BY match_id DESC LIMIT ?2)")
      .Bind(1, userId)
      .Bind(2, kRememberedMatches)
      .Run();
}

std::vector<StoredResult> MatchStore::RecordResult(std::uint64_t matchId, const std::vector<PlayerResult>& results) {
  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  auto now = ToMillis(env.Now());
  db.Prepare("DELETE FROM live_matches WHERE id = ?1").Bind(1, static_cast<std::int64_t>(matchId)).Run();
  std::vector<StoredResult> stored;
  for (const auto& r : results) {
    player::RequireAccount(c, r.UserId);
    StoredResult s;
    s.UserId = r.UserId;
    s.Xp = r.Xp;

    std::int32_t score = 0;
    {
      auto q = db.Prepare("SELECT score FROM stats WHERE user_id = ?1");
      q.Bind(1, r.UserId);
      if (q.Step()) score = ReadInt(q, 0);
    }
    std::int32_t newScore = score;
    if (r.Result == Outcome::Win)
      newScore = static_cast<std::int32_t>(
          std::min<std::int64_t>(std::int64_t{score} + r.CupsWon, std::numeric_limits<std::int32_t>::max()));
    else if (r.Result == Outcome::Loss)
      newScore = std::max(0, score - r.CupsLost);
    s.Cups = newScore >= score ? newScore - score : score - newScore;
    db.Prepare(
          "UPDATE stats SET xp = MIN(xp + ?2, 2147483647), score = ?3, win_count = win_count + ?4, "
          "loss_count = loss_count + ?5, game_count = game_count + 1, updated_at = ?6 WHERE user_id = ?1")
        .Bind(1, r.UserId)
        .Bind(2, static_cast<std::int64_t>(r.Xp))
        .Bind(3, static_cast<std::int64_t>(newScore))
        .Bind(4, r.Result == Outcome::Win ? 1 : 0)
        .Bind(5, r.Result == Outcome::Loss ? 1 : 0)
        .Bind(6, now)
        .Run();

    std::int32_t gold = r.Coins;
    const CatalogueItem* item = nullptr;
    if (r.Chest) {
      // An item the player does not own yet when there is one of the rarity; else any of the rarity.
      auto owned = player::OwnedItems(c, r.UserId);
      std::vector<const CatalogueItem*> fresh, all;
      for (const auto& candidate : catalogue.Items()) {
        if (!IsCosmetic(candidate.Category) || candidate.Rarity != r.Chest->Rarity) continue;
        all.push_back(&candidate);
        if (!owned.count(candidate.PublicID)) fresh.push_back(&candidate);
      }
      const auto& pool = fresh.empty() ? all : fresh;
      if (!pool.empty()) item = pool[r.Chest->Pick % pool.size()];
      gold += r.Chest->Gold;
    }
    if (gold > 0) {
      std::int64_t balance = 0;
      {
        auto q = db.Prepare("SELECT gold FROM wallets WHERE user_id = ?1");
        q.Bind(1, r.UserId);
        if (q.Step()) balance = q.Int(0);
      }
      // A full wallet keeps what fits rather than losing the whole result.
      auto room = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) - balance;
      auto credit = static_cast<std::int32_t>(std::clamp<std::int64_t>(gold, 0, std::max<std::int64_t>(room, 0)));
      if (credit > 0) player::Credit(c, r.UserId, "gold", credit);
    }
    if (r.Chest) {
      bool existed = item ? !player::AddItem(c, r.UserId, *item) : false;
      db.Prepare(
            "INSERT INTO rewards (user_id, rarity, product_id, category, product_exist, gold, ruby, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7)")
          .Bind(1, r.UserId)
          .Bind(2, r.Chest->Rarity)
          .Bind(3, item ? item->PublicID : std::string())
          .Bind(4, item ? item->Category : std::string())
          .Bind(5, existed)
          .Bind(6, static_cast<std::int64_t>(r.Chest->Gold))
          .Bind(7, now)
          .Run();
      s.ChestRarity = r.Chest->Rarity;
      s.ChestProduct = item ? item->PublicID : "";
    }
    RememberMet(r.UserId, matchId, r.Met);
    stored.push_back(std::move(s));
  }
  tx.Commit();
  return stored;
}

}  // namespace tarkamon::server::match
