#include "net/rest/api/session_analytics_hooks.hpp"

#include "net/rest/core/tarkamon_client.hpp"
#include "services/analytics/analytics_context.hpp"

namespace Tarkamon {

void SessionAnalyticsHooks::Install() {
  auto& context = AnalyticsContext::Current();
  context.LocalUserId = [] {
    const auto& user = TarkamonClient::User();
    return user ? user->Account.UserId : std::string();
  };
  context.GameCount = []() -> std::optional<int> {
    const auto& user = TarkamonClient::User();
    if (!user) return std::nullopt;
    return user->Stats.GameCount;
  };
}

}  // namespace Tarkamon
