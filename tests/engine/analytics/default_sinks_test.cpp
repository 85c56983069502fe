#include "engine/analytics/default_sinks.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/analytics/app_metrics_service.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "support/temp_dir.hpp"

namespace engine::analytics {
namespace {

class DefaultSinksTest : public testing::Test {
 protected:
  void SetUp() override {
    config::Reset();
    PrimaryService::Instance().Reset();
    AppMetricsService::Instance().Reset();
  }
  void TearDown() override {
    StopDefaultSinks();
    config::Reset();
  }
  testing_support::TempDir dir;
};

TEST_F(DefaultSinksTest, SettingsComeFromConfiguration) {
  EXPECT_EQ(SinkSettingsFromConfiguration().collectorUrl, "");
  config::Set(kCollectorUrlSetting, "https://collector.example.test/events");
  auto settings = SinkSettingsFromConfiguration();
  EXPECT_TRUE(settings.writeFile);
  EXPECT_EQ(settings.collectorUrl, "https://collector.example.test/events");
}

TEST_F(DefaultSinksTest, EventsOfTheServicesReachTheFileAndStopWritesThemOut) {
  auto path = dir.Path() / "analytics.jsonl";
  StartDefaultSinks({true, path, ""});
  auto& primary = PrimaryService::Instance();
  primary.Initialize();
  primary.DesignEvent("SplashScreen:LoadPlayerData", 812);
  StopDefaultSinks();

  std::ifstream in(path);
  std::string first, second;
  ASSERT_TRUE(std::getline(in, first));
  ASSERT_TRUE(std::getline(in, second));
  EXPECT_EQ(nlohmann::json::parse(first)["kind"], "initialize");
  EXPECT_EQ(nlohmann::json::parse(second)["name"], "SplashScreen:LoadPlayerData");
}

TEST_F(DefaultSinksTest, AnUnusableCollectorAddressIsSkippedWithAWarning) {
  log::CaptureSink logs;
  StartDefaultSinks({false, {}, "file:///etc/passwd"});
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "not an http or https address"));
}

TEST_F(DefaultSinksTest, AppMetricsKeyIsReadFromConfiguration) {
  auto& metrics = AppMetricsService::Instance();
  EXPECT_FALSE(metrics.ActivateFromConfiguration());
  config::Set(AppMetricsService::kApiKeySetting, "6ba7b811-9dad-11d1-80b4-00c04fd430c8");
  EXPECT_TRUE(metrics.ActivateFromConfiguration());
  EXPECT_TRUE(metrics.IsActive());
  log::ForgetSecret("6ba7b811-9dad-11d1-80b4-00c04fd430c8");
}

}  // namespace
}  // namespace engine::analytics
