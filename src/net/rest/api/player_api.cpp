#include "net/rest/api/player_api.hpp"

#include "net/rest/api/token_headers.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/rest/core/web_request_base.hpp"

namespace Tarkamon {

engine::Task<Account> AccountAPI::Get() {
  Account account = co_await WebRequestBase::GetAsync<Account>("/account", "account", TokenHeaders());
  TarkamonClient::SetAccount(account);
  co_return account;
}

engine::Task<std::shared_ptr<User>> UserAPI::Get() {
  co_return co_await WebRequestBase::GetAsync<std::shared_ptr<User>>("/account", "", TokenHeaders());
}

engine::Task<Profile> ProfileAPI::Get() {
  Profile profile = co_await WebRequestBase::GetAsync<Profile>("/profile", "profile", TokenHeaders());
  TarkamonClient::SetProfile(profile);
  co_return profile;
}

engine::Task<Stats> StatsAPI::Get() {
  Stats stats = co_await WebRequestBase::GetAsync<Stats>("/stats", "stats", TokenHeaders());
  TarkamonClient::SetStats(stats);
  co_return stats;
}

engine::Task<Wallet> WalletAPI::Get() {
  Wallet wallet = co_await WebRequestBase::GetAsync<Wallet>("/wallet", "", TokenHeaders());
  TarkamonClient::SetWallet(wallet);
  co_return wallet;
}

}  // namespace Tarkamon
