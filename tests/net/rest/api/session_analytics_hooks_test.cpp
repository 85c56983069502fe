#include "net/rest/api/session_analytics_hooks.hpp"

#include <gtest/gtest.h>

#include "net/rest/core/tarkamon_client.hpp"
#include "services/analytics/analytics_context.hpp"

namespace {

using namespace Tarkamon;

TEST(SessionAnalyticsHooks, ReadTheCurrentUserOfTheSessionStore) {
  TarkamonClient::Reset();
  AnalyticsContext::Reset();
  SessionAnalyticsHooks::Install();
  EXPECT_EQ(AnalyticsContext::UserId(), "");
  EXPECT_EQ(AnalyticsContext::UserGameCount(), std::nullopt);

  auto user = std::make_shared<User>();
  user->Account.UserId = "u-42";
  user->Stats.GameCount = 9;
  TarkamonClient::SetUser(user);
  EXPECT_EQ(AnalyticsContext::UserId(), "u-42");
  EXPECT_EQ(AnalyticsContext::UserGameCount(), 9);

  AnalyticsContext::Reset();
  TarkamonClient::Reset();
}

}  // namespace
