#include "engine/log/log.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

TEST(Log, CaptureSeesLinesWithTheirLevels) {
  log::CaptureSink capture;
  log::Info("[Socket] Connected");
  log::Warning("Request {0} failed, retrying for {1} time", "/account", 1);
  log::Error("boom");
  EXPECT_TRUE(capture.Contains(log::Level::Info, "[Socket] Connected"));
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "Request /account failed, retrying for 1 time"));
  EXPECT_EQ(capture.Count(log::Level::Error, "boom"), 1);
  EXPECT_FALSE(capture.Contains(log::Level::Info, "boom"));
}

TEST(Log, RegisteredSecretNeverReachesASink) {
  log::CaptureSink capture;
  const std::string token = "eyJhbGciOi.secret-token-value";
  log::RegisterSecret(token);
  log::Info("[Socket] Message: {{\"type\":\"ping\",\"data\":\"\",\"client_id\":\"{}\"}}", token);
  log::Error("header token={} and again {}", token, token);
  for (auto& e : capture.Entries()) EXPECT_EQ(e.message.find(token), std::string::npos) << e.message;
  EXPECT_TRUE(capture.Contains("client_id\":\"***\""));
  EXPECT_EQ(log::Redact("x" + token + "y"), "x***y");
  log::ForgetSecret(token);
  EXPECT_EQ(log::Redact(token), token);
}

TEST(Log, LongerSecretIsMaskedWholeAndShortOnesIgnored) {
  log::RegisterSecret("abcd");
  log::RegisterSecret("abcdefgh");
  log::RegisterSecret("ab");  // too short to register: it would mask ordinary words
  EXPECT_EQ(log::Redact("abcdefgh ab"), "*** ab");
  log::ForgetSecret("abcd");
  log::ForgetSecret("abcdefgh");
}

TEST(Log, ManyThreadsLogWithoutLosingLines) {
  log::CaptureSink capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 250; ++i) log::Debug("thread {} line {}", t, i);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(capture.Count(log::Level::Debug, "thread "), 1000);
}
