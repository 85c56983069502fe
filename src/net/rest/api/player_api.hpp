// The signed-in player's data, one REST call each (header "token"). AccountAPI, ProfileAPI, StatsAPI and WalletAPI
// also copy the result into the session store's User (which must be set); UserAPI leaves storing to its caller.
// Failures reach the caller unchanged and store nothing.
#pragma once

#include <memory>

#include "engine/async/task.hpp"
#include "protocol/records/player_records.hpp"

namespace Tarkamon {

class AccountAPI {
 public:
  static engine::Task<Account> Get();  // GET "/account", key "account"; then SetAccount
};

class UserAPI {
 public:
  static engine::Task<std::shared_ptr<User>> Get();  // GET "/account", the whole "data"; nullptr for a null "data"
};

class ProfileAPI {
 public:
  static engine::Task<Profile> Get();  // GET "/profile", key "profile"; then SetProfile
};

class StatsAPI {
 public:
  static engine::Task<Stats> Get();  // GET "/stats", key "stats"; then SetStats
};

class WalletAPI {
 public:
  static engine::Task<Wallet> Get();  // GET "/wallet", the whole "data"; then SetWallet
};

}  // namespace Tarkamon
