#include "server_fixture.hpp"

#include <fstream>
#include <sstream>

#include "engine/json/text.hpp"

namespace tarkamon::server::testing {

std::uint64_t TestRandom::Next() {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void TestRandom::Fill(std::span<std::uint8_t> out) {
  std::lock_guard lock(mutex);
  for (auto& b : out) b = static_cast<std::uint8_t>(Next());
}

std::uint32_t TestRandom::Uniform(std::uint32_t upperBound) {
  std::lock_guard lock(mutex);
  return static_cast<std::uint32_t>(Next() % upperBound);
}

ServerTest::ServerTest() : databaseFile(dir.File("server.db")), log(std::make_unique<engine::log::CaptureSink>()) {
  options.DatabaseFile = databaseFile;
  options.DataDirectory = dir.Path() / "data";
  options.Clock = &clock;
  options.Random = &random;
  // Many accounts come from one loopback address in these tests; the limit tests set their own.
  options.Auth.PerAddress.Attempts = 100000;
  options.Auth.PerNumber.Attempts = 100000;
  options.Auth.PerNumberAll.Attempts = 100000;
}

ServerTest::~ServerTest() { StopServer(); }

void ServerTest::StartServer() {
  server = std::make_unique<Server>(options);
  server->Start();
  if (client)
    client->SetBaseUrl(server->BaseUrl());
  else
    client = std::make_unique<TestClient>(server->BaseUrl());
}

void ServerTest::RestartServer() {
  StopServer();
  StartServer();
}

void ServerTest::StopServer() {
  if (server) server->Stop();
  server.reset();
}

std::string ServerTest::GuestToken(const std::string& deviceId) {
  auto r = client->Post("/auth/guest", nlohmann::ordered_json{{"device_id", deviceId}}.dump());
  EXPECT_EQ(r.Status, 200) << r.Body;
  return DataOf<std::string>(r, "token");
}

std::string ServerTest::LastCode(std::string_view phone) {
  std::ifstream in(server->CodeFile());
  std::string line, code;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string number, value;
    fields >> number >> value;
    if (number == phone) code = value;
  }
  return code;
}

std::string ServerTest::PhoneToken(const std::string& phone, const std::string& name, const std::string& deviceId) {
  auto initiate =
      client->Post("/auth/initiate", nlohmann::ordered_json{{"identifier", phone}, {"device_id", deviceId}}.dump());
  EXPECT_EQ(initiate.Status, 200) << initiate.Body;
  nlohmann::ordered_json body{{"identifier", phone}, {"display_name", nullptr}, {"verification_code", LastCode(phone)}};
  if (!name.empty()) body["display_name"] = name;
  auto validate = client->Post("/auth/validate", body.dump());
  EXPECT_EQ(validate.Status, 200) << validate.Body;
  return DataOf<std::string>(validate, "token");
}

nlohmann::ordered_json ServerTest::Json(const HttpResult& r) {
  try {
    return engine::json::ParseJson(r.Body);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not JSON (" << e.what() << "): " << r.Body;
    return nullptr;
  }
}

ApiError ServerTest::ErrorOf(const HttpResult& r) {
  auto j = Json(r);
  if (!j.is_object() || !j.contains("error") || !j["error"].is_object()) return {};
  ApiError e;
  e.Code = j["error"].value("code", 0);
  e.Message = j["error"].value("message", std::string());
  return e;
}

::testing::AssertionResult IsError(const HttpResult& r, long status, int code) {
  auto j = ServerTest::Json(r);
  if (r.Status != status) return ::testing::AssertionFailure() << "status " << r.Status << ", body " << r.Body;
  if (!j.is_object() || j.size() != 1 || !j.contains("error"))
    return ::testing::AssertionFailure() << "not an error envelope: " << r.Body;
  if (j["error"].value("code", 0) != code) return ::testing::AssertionFailure() << "code in " << r.Body;
  if (!j["error"].contains("message") || !j["error"]["message"].is_string())
    return ::testing::AssertionFailure() << "no message in " << r.Body;
  return ::testing::AssertionSuccess();
}

}  // namespace tarkamon::server::testing
