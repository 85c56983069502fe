#include "engine/store/config.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"
#include "support/temp_dir.hpp"

using namespace engine;

class Config : public testing::Test {
 protected:
  void SetUp() override {
    config::Reset();
    paths::SetConfigDirectory(dir.Path());
  }
  void TearDown() override { config::Reset(); }
  void WriteConfig(const std::string& text) {
    std::ofstream out(dir.Path() / "config.toml", std::ios::binary);
    out << text;
  }
  testing_support::TempDir dir;
};

TEST_F(Config, MissingFileIsFineAndGivesNoValues) {
  log::CaptureSink capture;
  EXPECT_TRUE(config::Load());
  EXPECT_EQ(config::Get("rest_base_url"), std::nullopt);
  EXPECT_EQ(config::GetOr("rest_base_url", "http://127.0.0.1:0"), "http://127.0.0.1:0");
  EXPECT_TRUE(capture.Messages(log::Level::Error).empty());
  EXPECT_TRUE(capture.Messages(log::Level::Warning).empty());
}

TEST_F(Config, ReadsFlatAndTableKeys) {
  WriteConfig(R"(
rest_base_url = "https://api.example.test/v1"
socket_url = "wss://api.example.test/ws"
faq_url = "https://example.test/سوالات"
port = 8443
verbose = true

[analytics]
collector_url = "https://collect.example.test"
[analytics.keys]
metrics = "k-123"
)");
  EXPECT_TRUE(config::Load());
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"rest_base_url", "https://api.example.test/v1"},
      {"socket_url", "wss://api.example.test/ws"},
      {"faq_url", "https://example.test/سوالات"},
      {"port", "8443"},
      {"verbose", "true"},
      {"analytics.collector_url", "https://collect.example.test"},
      {"analytics.keys.metrics", "k-123"},
  };
  for (const auto& c : cases) EXPECT_EQ(config::Get(c.key), c.value) << c.key;
  EXPECT_EQ(config::Get("analytics"), std::nullopt);
  EXPECT_EQ(config::Get("collector_url"), std::nullopt);
  EXPECT_EQ(config::Get("REST_BASE_URL"), std::nullopt);
}

TEST_F(Config, CommandLineOverrideWinsWhateverTheOrder) {
  WriteConfig("rest_base_url = \"https://file.test\"\nping_url = \"https://ping.test\"\n");
  config::Set("rest_base_url", "http://127.0.0.1:9000");
  EXPECT_TRUE(config::Load());
  EXPECT_EQ(config::Get("rest_base_url"), "http://127.0.0.1:9000");
  EXPECT_EQ(config::Get("ping_url"), "https://ping.test");
  config::Set("ping_url", "http://127.0.0.1:9001/ping");
  EXPECT_EQ(config::Get("ping_url"), "http://127.0.0.1:9001/ping");
  config::Set("only_on_command_line", "x");
  EXPECT_EQ(config::Get("only_on_command_line"), "x");
}

TEST_F(Config, MalformedFileLogsOneErrorWithFileAndLineAndGivesNoFileValues) {
  WriteConfig("rest_base_url = \"https://ok.test\"\nsocket_url = \n");
  config::Set("terms_url", "https://terms.test");
  log::CaptureSink capture;
  EXPECT_FALSE(config::Load());
  auto errors = capture.Messages(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find((dir.Path() / "config.toml").string() + " line 2"), std::string::npos) << errors[0];
  EXPECT_EQ(config::Get("rest_base_url"), std::nullopt);
  EXPECT_EQ(config::Get("terms_url"), "https://terms.test");
}

TEST_F(Config, ReloadReplacesTheValuesOfTheEarlierFile) {
  WriteConfig("rest_base_url = \"https://one.test\"\nping_url = \"https://ping.test\"\n");
  ASSERT_TRUE(config::Load());
  WriteConfig("rest_base_url = \"https://two.test\"\n");
  ASSERT_TRUE(config::Load());
  EXPECT_EQ(config::Get("rest_base_url"), "https://two.test");
  EXPECT_EQ(config::Get("ping_url"), std::nullopt);
}

TEST_F(Config, ListsAreSkippedWithAWarning) {
  WriteConfig("store_links = [\"a\", \"b\"]\nrest_base_url = \"https://ok.test\"\n");
  log::CaptureSink capture;
  EXPECT_TRUE(config::Load());
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "'store_links' is a list"));
  EXPECT_EQ(config::Get("store_links"), std::nullopt);
  EXPECT_EQ(config::Get("rest_base_url"), "https://ok.test");
}
