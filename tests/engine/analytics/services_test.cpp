#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/analytics/app_metrics_service.hpp"
#include "engine/analytics/attribution_service.hpp"
#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/event_json.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/log/log.hpp"
#include "engine/time/clock.hpp"

namespace engine::analytics {
namespace {

class ServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    SetClock(&clock);
    PrimaryService::Instance().Reset();
    AttributionService::Instance().Reset();
    AppMetricsService::Instance().Reset();
    id = AddSink(capture);
  }
  void TearDown() override {
    RemoveSink(id);
    SetClock(nullptr);
  }

  VirtualClock clock;
  std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
  int id = 0;
};

TEST_F(ServicesTest, PrimaryDropsEventsBeforeInitialisingWithOneWarning) {
  log::CaptureSink logs;
  auto& primary = PrimaryService::Instance();
  primary.DesignEvent("A:B");
  primary.ResourceEvent(ResourceFlow::Source, "Coins", 5, "Shop", "p");
  EXPECT_TRUE(capture->Events().empty());
  EXPECT_EQ(logs.Count(log::Level::Warning, "before the analytics service was initialised"), 1);

  primary.Initialize();
  primary.Initialize();
  primary.DesignEvent("A:B");
  EXPECT_EQ(capture->Events(EventKind::Initialize).size(), 1u);
  EXPECT_EQ(capture->DesignNames(), (std::vector<std::string>{"A:B"}));
}

TEST_F(ServicesTest, PrimaryEventsCarryUserIdAndDimensionFromThenOn) {
  auto& primary = PrimaryService::Instance();
  primary.DesignEvent("Early");  // not initialised: dropped
  primary.SetCustomUserId("stored-id");
  primary.Initialize();
  primary.DesignEvent("Before");
  primary.SetCustomDimension01("Myket");
  primary.DesignEvent("After", CustomFields{{"player", std::string("bot")}, {"count", 3.0}});
  primary.ProgressionEvent(ProgressionStatus::Fail, "Table_1", "Try_2", "map_1_1v1");
  primary.DesignEvent("");

  auto design = capture->Events(EventKind::Design);
  ASSERT_EQ(design.size(), 2u);
  EXPECT_EQ(design[0].identity->customUserId, "stored-id");
  EXPECT_EQ(design[0].identity->customDimensions[0], "");
  EXPECT_EQ(design[1].identity->customDimensions[0], "Myket");
  EXPECT_EQ(std::get<std::string>(design[1].fields.at("player")), "bot");

  auto line = nlohmann::json::parse(ToJsonLine(design[1]));
  EXPECT_EQ(line["service"], "primary");
  EXPECT_EQ(line["kind"], "design");
  EXPECT_EQ(line["name"], "After");
  EXPECT_EQ(line["user_id"], "stored-id");
  EXPECT_EQ(line["dimension01"], "Myket");
  EXPECT_EQ(line["fields"]["player"], "bot");
  EXPECT_EQ(line["fields"]["count"], 3.0);
  EXPECT_FALSE(line.contains("value"));

  auto progression = nlohmann::json::parse(ToJsonLine(capture->Events(EventKind::Progression).at(0)));
  EXPECT_EQ(progression["status"], "Fail");
  EXPECT_EQ(progression["progression"], (nlohmann::json{"Table_1", "Try_2", "map_1_1v1"}));
}

TEST_F(ServicesTest, EventsAreStampedWithTheInjectableClock) {
  auto utc = std::chrono::sys_days{std::chrono::year{2025} / 3 / 1} + std::chrono::hours{10};
  clock.SetUtc(utc);
  auto& primary = PrimaryService::Instance();
  primary.Initialize();
  primary.ResourceEvent(ResourceFlow::Sink, "Coins", 50, "MatchEnter", "Table_1_map_1_1v1");
  auto e = capture->Events(EventKind::Resource).at(0);
  EXPECT_EQ(e.time, utc);
  auto line = nlohmann::json::parse(ToJsonLine(e));
  EXPECT_EQ(line["time"], "2025-03-01T10:00:00Z");
  EXPECT_EQ(line["flow"], "Sink");
  EXPECT_EQ(line["currency"], "Coins");
  EXPECT_EQ(line["amount"], 50.0);
  EXPECT_EQ(line["item_type"], "MatchEnter");
  EXPECT_EQ(line["item_id"], "Table_1_map_1_1v1");
}

TEST_F(ServicesTest, AttributionForgetsItsUserId) {
  auto& attribution = AttributionService::Instance();
  attribution.SetCustomUserId("u-42");
  attribution.SendEvent("rkkri");
  attribution.DeleteCustomUserId();
  attribution.SendEvent("rkkri");
  attribution.SendEvent("");
  auto slugs = capture->Events(EventKind::SlugEvent);
  ASSERT_EQ(slugs.size(), 2u);
  EXPECT_EQ(slugs[0].service, Service::Attribution);
  EXPECT_EQ(slugs[0].identity->customUserId, "u-42");
  EXPECT_EQ(slugs[1].identity->customUserId, "");
  EXPECT_EQ(nlohmann::json::parse(ToJsonLine(slugs[0]))["slug"], "rkkri");
  EXPECT_FALSE(nlohmann::json::parse(ToJsonLine(slugs[1])).contains("user_id"));
  EXPECT_EQ(capture->Events(EventKind::ForgetCustomUserId).size(), 1u);
}

TEST(AppMetricsKey, IsAThirtySixCharacterIdentifier) {
  EXPECT_TRUE(AppMetricsService::IsValidApiKey("0f8fad5b-d9cb-469f-a165-70867728950e"));
  EXPECT_TRUE(AppMetricsService::IsValidApiKey("0F8FAD5B-D9CB-469F-A165-70867728950E"));
  EXPECT_FALSE(AppMetricsService::IsValidApiKey(""));
  EXPECT_FALSE(AppMetricsService::IsValidApiKey("0f8fad5bd9cb469fa16570867728950e"));
  EXPECT_FALSE(AppMetricsService::IsValidApiKey("0f8fad5b-d9cb-469f-a165-70867728950"));
  EXPECT_FALSE(AppMetricsService::IsValidApiKey("0f8fad5b-d9cb-469f-a165-70867728950g"));
  EXPECT_FALSE(AppMetricsService::IsValidApiKey("0f8fad5b+d9cb-469f-a165-70867728950e"));
}

TEST_F(ServicesTest, AppMetricsStaysInactiveWithoutAKey) {
  log::CaptureSink logs;
  auto& metrics = AppMetricsService::Instance();
  EXPECT_FALSE(metrics.Activate(""));
  EXPECT_FALSE(metrics.Activate("not-a-key"));
  metrics.SetUserProfileID("u-42");
  EXPECT_FALSE(metrics.IsActive());
  EXPECT_TRUE(capture->Events().empty());
  EXPECT_EQ(logs.Count(log::Level::Warning, "app-metrics"), 1);
}

TEST_F(ServicesTest, AppMetricsKeyNeverReachesLogsOrEvents) {
  const std::string key = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
  auto& metrics = AppMetricsService::Instance();
  ASSERT_TRUE(metrics.Activate(key));
  EXPECT_TRUE(metrics.Activate(key));
  metrics.SetUserProfileID("u-42");
  auto events = capture->Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, EventKind::Activate);
  for (const auto& e : events) EXPECT_EQ(ToJsonLine(e).find(key), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(ToJsonLine(events[1]))["profile_id"], "u-42");
  EXPECT_EQ(log::Redact("key " + key).find(key), std::string::npos);
  log::ForgetSecret(key);
}

TEST_F(ServicesTest, EveryRegisteredSinkReceivesEachEventUntilRemoved) {
  auto second = std::make_shared<CaptureSink>();
  int secondId = AddSink(second);
  auto& primary = PrimaryService::Instance();
  primary.Initialize();
  primary.DesignEvent("One");
  RemoveSink(secondId);
  primary.DesignEvent("Two");
  EXPECT_EQ(capture->DesignNames(), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(second->DesignNames(), (std::vector<std::string>{"One"}));
}

}  // namespace
}  // namespace engine::analytics
