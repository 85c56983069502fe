// A real backend on loopback with a temporary database, a clock the test moves by hand and a repeatable random
// source; a client to call it; helpers that sign players in and read envelopes through the shared records.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/json/record_io.hpp"
#include "engine/log/log.hpp"
#include "engine/time/clock.hpp"
#include "server/app/server.hpp"
#include "support/temp_dir.hpp"
#include "test_client.hpp"

namespace tarkamon::server::testing {

class TestClock final : public engine::ClockSource {
 public:
  double Now() const override { return static_cast<double>(ms.load()) / 1000.0; }
  std::chrono::system_clock::time_point UtcNow() const override { return FromMillis(ms.load()); }
  void Advance(std::chrono::milliseconds d) { ms += d.count(); }

 private:
  // 2026-01-01T00:00:00Z
  std::atomic<std::int64_t> ms{1767225600000};
};

// splitmix64: the same sequence of codes and tokens on every run.
class TestRandom final : public RandomSource {
 public:
  void Fill(std::span<std::uint8_t> out) override;
  std::uint32_t Uniform(std::uint32_t upperBound) override;

 private:
  std::uint64_t Next();
  std::mutex mutex;
  std::uint64_t state = 0x5eed;
};

struct ApiError {
  int Code = 0;
  std::string Message;
};

struct PhoneAccount {
  std::string Token;
  std::string Phone;
};

class ServerTest : public ::testing::Test {
 protected:
  ServerTest();
  ~ServerTest() override;

  // Options of the next StartServer: tests change them first.
  ServerOptions& Options() { return options; }
  void StartServer();
  // Stops the server and starts another on the same database: what survives is what was stored.
  void RestartServer();
  void StopServer();
  Server& Service() { return *server; }
  TestClient& Client() { return *client; }
  TestClock& ClockNow() { return clock; }
  const std::string& DatabaseFile() const { return databaseFile; }
  engine::log::CaptureSink& Log() { return *log; }

  // --- calls ---
  HttpResult Get(std::string_view path, const std::string& token) { return client->Get(path, token); }
  HttpResult Post(std::string_view path, const nlohmann::ordered_json& body, const std::string& token) {
    return client->Post(path, body.dump(), token);
  }
  HttpResult PostNoToken(std::string_view path, const nlohmann::ordered_json& body) {
    return client->Post(path, body.dump());
  }

  // --- sign-in ---
  std::string GuestToken(const std::string& deviceId);
  // The code the development sink wrote last for a number.
  std::string LastCode(std::string_view phone);
  // Asks for a code and signs in; `name` is sent for a new number (null when empty).
  std::string PhoneToken(const std::string& phone, const std::string& name, const std::string& deviceId = "dev-x");

 public:
  // --- envelopes ---
  static nlohmann::ordered_json Json(const HttpResult& r);
  template <class T>
  static T DataOf(const HttpResult& r) {
    auto j = Json(r);
    EXPECT_TRUE(j.contains("data")) << r.Body;
    return engine::json::FromJson<T>(j["data"]);
  }
  template <class T>
  static T DataOf(const HttpResult& r, const char* key) {
    auto j = Json(r);
    EXPECT_TRUE(j.contains("data") && j["data"].contains(key)) << r.Body;
    return engine::json::FromJson<T>(j["data"][key]);
  }
  static ApiError ErrorOf(const HttpResult& r);

 protected:
  testing_support::TempDir dir;
  TestClock clock;
  TestRandom random;

 private:
  std::string databaseFile;
  ServerOptions options;
  std::unique_ptr<engine::log::CaptureSink> log;
  std::unique_ptr<Server> server;
  std::unique_ptr<TestClient> client;
};

// The error code and status of a failed call, for EXPECT_THAT-free assertions in tables.
::testing::AssertionResult IsError(const HttpResult& r, long status, int code);

}  // namespace tarkamon::server::testing
