// The player's data as the REST endpoints read and change it: the whole User, its parts, the inventory selection
// and reset, the leaderboard, pending reward chests and reports. Each operation takes the database lock for its
// whole run and makes all its changes in one transaction; a refused call changes nothing.
//
// Refusals raise ApiFailure: 404 when the account does not exist, 2001 for a selection the player may not make,
// 429 when a player asks for the leaderboard or reports more often than the limits allow.
//
// The leaderboard's top page is built at most once per LeaderboardCacheSeconds and shared by every caller; the
// caller's own row is always fresh (two counts on the score index). Reports: at most ReportsPerUser per window per
// player and ReportsPerAddress per window per peer address, and one stored report per player and question (a repeated
// report of the same question is answered as received and stored once).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/records/leaderboard_records.hpp"
#include "protocol/records/player_records.hpp"
#include "protocol/records/reward_records.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/common/environment.hpp"
#include "server/common/rate_limiter.hpp"
#include "server/storage/database.hpp"

namespace tarkamon::server {

struct PlayerLimits {
  RateLimit LeaderboardPerUser{30, std::chrono::minutes(1)};
  RateLimit ReportsPerUser{20, std::chrono::minutes(10)};
  // Guest accounts cost nothing to make, so one address gets a bounded number of reports whatever account it uses.
  RateLimit ReportsPerAddress{60, std::chrono::minutes(10)};
  std::chrono::seconds LeaderboardCacheSeconds{5};
};

class PlayerStore {
 public:
  PlayerStore(storage::Database& db, const Catalogue& catalogue, const Environment& env, PlayerLimits limits = {});

  Tarkamon::User GetUser(const std::string& userId);
  Tarkamon::Profile GetProfile(const std::string& userId);
  Tarkamon::Stats GetStats(const std::string& userId);
  Tarkamon::Wallet GetWallet(const std::string& userId);
  Tarkamon::InventoryMap GetInventory(const std::string& userId);

  // A flag, flag base or castle replaces the one in use; a sticker joins the set (at most eight), or takes the
  // place of DeselectedProductID when that is given. The item must be owned and of the category named.
  void SelectItem(const std::string& userId, const Tarkamon::SelectInventoryItem& request);
  // Back to the starter kit's items and selection; the wallet and stats are left as they are.
  void ResetInventory(const std::string& userId);

  // The top `size` players by score (ties: the earlier account first) with ranks from 1, and the caller's row.
  Tarkamon::Leaderboard GetLeaderboard(const std::string& userId, int size = 50);

  // Stores a player's report sent from `address`; `type` must be a ReportType name and `data` at most
  // kMaxReportBytes.
  void AddReport(const std::string& userId, std::string_view address, std::string_view type, std::string_view data);
  static constexpr std::size_t kMaxReportBytes = 4096;

  // A chest for the player: its gold and rubies are credited and its item (a cosmetic product id, or empty) is
  // added at once; the chest waits until TakeRewards hands it out. ProductExist tells whether the item was owned.
  Tarkamon::Reward GrantChest(const std::string& userId, std::string_view rarity, std::string_view productId,
                              std::int32_t gold, std::int32_t ruby);
  // The pending chests in the order they were made; they are gone afterwards.
  Tarkamon::RewardList TakeRewards(const std::string& userId);

  // Removes the account and all its data. Its session tokens are kept, so a client still holding one hears
  // "unknown account" (404) instead of an invalid session.
  void DeleteAccount(const std::string& userId);

 private:
  Tarkamon::InventoryMap LoadInventory(const std::string& userId);

  storage::Database& db;
  const Catalogue& catalogue;
  const Environment& env;
  PlayerLimits limits;
  RateLimiter leaderboardCalls;
  RateLimiter reportCalls;
  RateLimiter reportAddresses;
  // The shared top page, under the database lock.
  std::vector<Tarkamon::Entry> topPage;
  int topPageSize = -1;
  Timestamp topPageUntil{};
};

}  // namespace tarkamon::server
