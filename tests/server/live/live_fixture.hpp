// The whole backend on loopback, live side included, on a clock the test moves and with timers that run only when
// the test calls Tick(); players are guest accounts connected over real WebSocket connections.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log/log.hpp"
#include "protocol/wire/game_state.hpp"
#include "server/app/server.hpp"
#include "server/match/test_world.hpp"
#include "support/temp_dir.hpp"
#include "ws_test_client.hpp"

namespace tarkamon::server::testing {

using Json = nlohmann::ordered_json;

struct Player {
  std::string Device;
  std::string Token;
  std::string Id;
  std::unique_ptr<WsTestClient> Socket;
};

class LiveTest : public ::testing::Test {
 protected:
  LiveTest();
  ~LiveTest() override;

  ServerOptions& Options() { return options; }
  void StartServer();
  void StopServer();
  void RestartServer();
  Server& Service() { return *server; }
  std::uint16_t Port() const { return server->Port(); }

  // A guest account, signed in and connected.
  Player Join(const std::string& device);
  void Reconnect(Player& p);
  void Send(Player& p, const std::string& type, Json data = nullptr) { SendAs(p, p.Id, type, std::move(data)); }
  void SendAs(Player& p, const std::string& clientId, const std::string& type, Json data = nullptr);
  // The next message (fails the test after a 10 s watchdog).
  Json Next(Player& p);
  Json Expect(Player& p, const std::string& type);
  Json SkipTo(Player& p, const std::string& type);
  // Asks for the state: the answer is the next message, so everything sent before it has been handled.
  Tarkamon::GameState Sync(Player& p);

  void Advance(double seconds) { clock.Advance(seconds); }
  void Tick() { server->Live()->Tick(); }

  // Two players paired and started; {current, other}.
  std::pair<Player, Player> StartedMatch(const std::string& a = "device-a", const std::string& b = "device-b");
  // A tile `attacker` may open in this state (nearest to `towards` when given), or -1.
  std::int32_t Target(const Tarkamon::GameState& s, const std::string& attacker, std::int32_t towards = -1);
  std::int32_t CastleOf(const Tarkamon::GameState& s, const std::string& owner);

  HttpAnswer Get(const std::string& path, const Player& p) { return HttpGet(Port(), path, p.Token); }
  // Every row of the tables a bad message must not change.
  std::string StorageDump();

  testing_support::TempDir dir;
  TestClock clock;
  TestRandom random;
  std::unique_ptr<engine::log::CaptureSink> log;

 private:
  ServerOptions options;
  std::unique_ptr<Server> server;
};

Tarkamon::GameState ReadState(const Json& data);

}  // namespace tarkamon::server::testing
