// The session store: the backend address, the expected backend version, the session token and the last known
// copies of the player's data, leaderboard, shop catalogue and pending rewards. Main thread only.
//
// Each member is read by a getter named like it (User(), Shop(), ...) and written by a setter named Set<Member>.
// The token has two writes with different effects: SetToken(token) signs in (writes "tarkamon_player_token" to the
// stored settings, then sets Token); SetTokenInMemory(value) only sets the copy in memory. Every token that is set
// is registered as a log secret, so no log line can carry it. SetAccount, SetProfile, SetStats, SetWallet and
// SetInventory write parts of the current User.
//
// The members are a part of the current session (engine::SessionParts): a new session starts with them all at
// their initial values. Reset() puts back just this store in the current one.
//
// User is shared: the store and its readers hold the same object. Account, Profile, Stats, Wallet and Leaderboard
// are values copied in. Shop and Rewards are lists of shared records; nullopt until first fetched.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "protocol/records/leaderboard_records.hpp"
#include "protocol/records/player_records.hpp"
#include "protocol/records/reward_records.hpp"
#include "protocol/records/shop_records.hpp"

namespace Tarkamon {

class TarkamonClient {
 public:
  static constexpr const char* kTokenKey = "tarkamon_player_token";
  static constexpr const char* kBaseUrlSetting = "rest_base_url";  // configuration key of BaseUrl

  // Until set, the configuration value "rest_base_url" (trailing "/" removed), read on first use.
  static const std::string& BaseUrl();
  static const std::string& ServerVersion();  // "v0.2-beta"
  static const std::string& Token();          // empty: none
  static const std::shared_ptr<Tarkamon::User>& User();
  static const Tarkamon::Leaderboard& Leaderboard();
  static const std::optional<CollectionList>& Shop();
  static const std::optional<RewardList>& Rewards();
  static bool IsConvertingGuest();

  static void SetBaseUrl(std::string value);
  static void SetServerVersion(std::string value);
  static void SetToken(std::string token);
  static void SetTokenInMemory(std::string value);
  static void SetIsConvertingGuest(bool value);
  static void SetUser(std::shared_ptr<Tarkamon::User> user);
  // These five write into the current User; without one they throw std::logic_error.
  static void SetAccount(const Tarkamon::Account& account);
  static void SetProfile(const Tarkamon::Profile& profile);
  static void SetStats(const Tarkamon::Stats& stats);
  static void SetWallet(const Tarkamon::Wallet& wallet);
  static void SetInventory(InventoryMap inventory);
  static void SetLeaderboard(const Tarkamon::Leaderboard& leaderboard);
  static void SetShop(std::optional<CollectionList> shop);
  static void SetRewards(std::optional<RewardList> rewards);

  // This store back to its initial state in the current session (tests). The stored settings are left alone.
  static void Reset();
};

}  // namespace Tarkamon
