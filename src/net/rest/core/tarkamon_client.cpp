#include "net/rest/core/tarkamon_client.hpp"

#include <stdexcept>
#include <utility>

#include "engine/core/session_parts.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"

namespace Tarkamon {
namespace {

struct State {
  std::optional<std::string> baseUrl;  // nullopt: not yet read from the configuration
  std::string serverVersion = "v0.2-beta";
  std::string token;
  std::shared_ptr<Tarkamon::User> user;
  Tarkamon::Leaderboard leaderboard;
  std::optional<CollectionList> shop;
  std::optional<RewardList> rewards;
  bool isConvertingGuest = false;
};

State& S() { return engine::SessionParts::Current().Get<State>(); }

Tarkamon::User& CurrentUser(const char* operation) {
  auto& user = S().user;
  if (!user) throw std::logic_error(std::string("TarkamonClient::") + operation + " needs a User: call SetUser first");
  return *user;
}

}  // namespace

const std::string& TarkamonClient::BaseUrl() {
  auto& s = S();
  if (!s.baseUrl) {
    std::string url = engine::config::GetOr(kBaseUrlSetting, "");
    while (!url.empty() && url.back() == '/') url.pop_back();
    // An empty value is not kept: a read before the configuration has loaded must not hide it for the run.
    static const std::string none;
    if (url.empty()) return none;
    s.baseUrl = std::move(url);
  }
  return *s.baseUrl;
}
void TarkamonClient::SetBaseUrl(std::string value) { S().baseUrl = std::move(value); }

const std::string& TarkamonClient::ServerVersion() { return S().serverVersion; }
void TarkamonClient::SetServerVersion(std::string value) { S().serverVersion = std::move(value); }

const std::string& TarkamonClient::Token() { return S().token; }
void TarkamonClient::SetTokenInMemory(std::string value) {
  // Old tokens stay registered: lines about earlier requests must not reveal them either.
  engine::log::RegisterSecret(value);
  S().token = std::move(value);
}

const std::shared_ptr<Tarkamon::User>& TarkamonClient::User() { return S().user; }

const Tarkamon::Leaderboard& TarkamonClient::Leaderboard() { return S().leaderboard; }

const std::optional<CollectionList>& TarkamonClient::Shop() { return S().shop; }

const std::optional<RewardList>& TarkamonClient::Rewards() { return S().rewards; }

bool TarkamonClient::IsConvertingGuest() { return S().isConvertingGuest; }
void TarkamonClient::SetIsConvertingGuest(bool value) { S().isConvertingGuest = value; }

void TarkamonClient::SetToken(std::string token) {
  engine::log::RegisterSecret(token);
  engine::settings::Current().SetString(kTokenKey, token);
  SetTokenInMemory(std::move(token));
}

void TarkamonClient::SetUser(std::shared_ptr<Tarkamon::User> user) { S().user = std::move(user); }
void TarkamonClient::SetAccount(const Tarkamon::Account& account) { CurrentUser("SetAccount").Account = account; }
void TarkamonClient::SetProfile(const Tarkamon::Profile& profile) { CurrentUser("SetProfile").Profile = profile; }
void TarkamonClient::SetStats(const Tarkamon::Stats& stats) { CurrentUser("SetStats").Stats = stats; }
void TarkamonClient::SetWallet(const Tarkamon::Wallet& wallet) { CurrentUser("SetWallet").Wallet = wallet; }
void TarkamonClient::SetInventory(InventoryMap inventory) {
  CurrentUser("SetInventory").Inventory = std::move(inventory);
}
void TarkamonClient::SetLeaderboard(const Tarkamon::Leaderboard& leaderboard) { S().leaderboard = leaderboard; }
void TarkamonClient::SetShop(std::optional<CollectionList> shop) { S().shop = std::move(shop); }
void TarkamonClient::SetRewards(std::optional<RewardList> rewards) { S().rewards = std::move(rewards); }

void TarkamonClient::Reset() { S() = State{}; }

}  // namespace Tarkamon
