#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/device/device_id.hpp"
#include "engine/device/perlin.hpp"
#include "engine/device/url_opener.hpp"
#include "engine/device/vibration.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "support/temp_dir.hpp"

using namespace engine;
using namespace engine::device;

TEST(DeviceId, IsARandomUuidMadeOnceAndKeptInTheSettings) {
  settings::Install(nullptr);
  const std::string id = UniqueIdentifier();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << id;
  EXPECT_EQ(UniqueIdentifier(), id);
  EXPECT_EQ(settings::Current().GetString(kDeviceIdKey), id);

  settings::Current().SetString(kDeviceIdKey, "garbage");  // a damaged value is replaced
  const std::string replaced = UniqueIdentifier();
  EXPECT_NE(replaced, "garbage");
  EXPECT_EQ(settings::Current().GetString(kDeviceIdKey), replaced);

  std::set<std::string> many;
  for (int i = 0; i < 100; ++i) many.insert(NewUuid());
  EXPECT_EQ(many.size(), 100u);
  settings::Install(nullptr);
}

TEST(Vibration, OnlyLogsOnADesktop) {
  log::CaptureSink logs;
  Vibrate(25);
  CancelVibration();
  EXPECT_EQ(logs.Count(log::Level::Debug, "Vibrate 25 ms"), 1);
}

TEST(OpenUrl, OnlyWebAndStoreLinksAreOpened) {
  struct Case {
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com/faq", true},
      {"http://example.com", true},
      {"HTTPS://example.com", true},
      {"bazaar://details/modal?id=com.velmoran.tarkamon", true},
      {"myket://check-update?id=com.velmoran.tarkamon", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"ftp://example.com", false},
      {"https:", false},
      {"https://", false},
      {"https:example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n--help", false},
      {"-https://example.com", false},
      {"example.com", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

TEST(OpenUrl, ARefusedUrlIsLoggedAndNothingStarts) {
  testing_support::TempDir dir;
  const auto marker = dir.Path() / "started";
  const auto script = dir.Path() / "opener";
  std::ofstream(script) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
  ::chmod(script.c_str(), 0755);
  SetUrlOpenerProgram(script.string());
  log::CaptureSink logs;
  EXPECT_FALSE(OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(OpenURL("javascript:alert(1)"));
  SetUrlOpenerProgram("");
  EXPECT_EQ(logs.Count(log::Level::Warning, "Refused to open"), 2);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(OpenUrl, AnAcceptedUrlReachesTheOpenerAsOneArgumentWithoutAShell) {
  testing_support::TempDir dir;
  const auto out = dir.Path() / "argument";
  const auto script = dir.Path() / "opener";
  // The opener writes its argument count and first argument; a shell would have run the $(...) part.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '"
                        << out.string() << ".tmp' '" << out.string() << "'\n";
  ::chmod(script.c_str(), 0755);
  SetUrlOpenerProgram(script.string());
  const std::string url = "https://example.com/?q=$(touch${IFS}pwned)&x='1'";
  EXPECT_TRUE(OpenURL(url));
  SetUrlOpenerProgram("");

  // The opener runs detached; wait for what it writes (an external process: real time, bounded).
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(out));
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_EQ(text.str(), "1|" + url);
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(OpenUrl, AMissingOpenerIsReported) {
  SetUrlOpenerProgram("tarkamon-no-such-opener");
  log::CaptureSink logs;
  EXPECT_FALSE(OpenURL("https://example.com"));
  SetUrlOpenerProgram("");
  EXPECT_TRUE(logs.Contains(log::Level::Error, "Cannot start 'tarkamon-no-such-opener': not found"));
}

TEST(PerlinNoise, IsSmoothDeterministicAndWithinZeroToOne) {
  EXPECT_FLOAT_EQ(PerlinNoise(3, 7), 0.5f);  // whole-number points
  EXPECT_FLOAT_EQ(PerlinNoise(1.3f, 2.7f), PerlinNoise(1.3f, 2.7f));
  float lo = 1, hi = 0, maxStep = 0;
  float previous = PerlinNoise(0.1f, 0.5f);
  for (int i = 1; i < 20000; ++i) {
    const float x = 0.1f + i * 0.001f;
    const float v = PerlinNoise(x, 0.5f + i * 0.0005f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    maxStep = std::max(maxStep, std::fabs(v - previous));
    previous = v;
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_GT(hi - lo, 0.3f);   // it varies
  EXPECT_LT(maxStep, 0.01f);  // and gradually
  EXPECT_NE(PerlinNoise(10.5f, 0.25f), PerlinNoise(11.5f, 0.25f));
}
