/*
 * Checks that a reconnection sends a start event and then one outcome carrying the milliseconds
 * since the first Begin. Begin opens the attempt, and Success, Failed or Cancel closes it; an
 * outcome with no open attempt sends nothing.
 */
#include "services/analytics/reconnection_analytics.hpp"

#include <gtest/gtest.h>

#include "services/analytics/analytics_fixture.hpp"

namespace Tarkamon {
namespace {

using ReconnectionAnalyticsTest = testing_analytics::AnalyticsTest;

TEST_F(ReconnectionAnalyticsTest, MeasuresFromTheFirstBeginToTheOutcome) {
  ReconnectionAnalytics::Begin();
  clock.Advance(0.5);
  ReconnectionAnalytics::Begin();  // a second start is ignored
  // 0.5 + 0.25 seconds gives 750; had the second Begin restarted the measurement, it would be 250.
  clock.Advance(0.25);
  ReconnectionAnalytics::Success();
  ReconnectionAnalytics::Success();
  ReconnectionAnalytics::Failed();
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "Reconnection:Start");
  EXPECT_FALSE(events[0].value.has_value());
  EXPECT_EQ(events[1].name, "Reconnection:Success");
  EXPECT_DOUBLE_EQ(events[1].value.value_or(-1), 750.0);
}

TEST_F(ReconnectionAnalyticsTest, FailureIsReportedAndCancelEndsSilently) {
  ReconnectionAnalytics::Begin();
  clock.Advance(3);
  ReconnectionAnalytics::Failed();
  ReconnectionAnalytics::Begin();
  // Closes the attempt without an event, so the Success after it is silent too.
  ReconnectionAnalytics::Cancel();
  ReconnectionAnalytics::Success();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Reconnection:Start", "Reconnection:Failed", "Reconnection:Start"}));
  EXPECT_DOUBLE_EQ(Events()[1].value.value_or(-1), 3000.0);
}

}  // namespace
}  // namespace Tarkamon
