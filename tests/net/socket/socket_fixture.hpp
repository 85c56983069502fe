// A SocketConnection and an ErrorPanel in a fresh engine on the virtual clock, a signed-in token, captured log
// lines and analytics events. The socket talks to a real loopback server (or a refused port) over real sockets:
// Pump() waits for the network in real time without moving the clock; Advance() moves the clock frame by frame
// while letting the network threads run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/time/time.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "services/analytics/reconnection_analytics.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"
#include "support/ws_script_server.hpp"
#include "ui/error_panel/error_panel.hpp"

namespace Tarkamon::testing_socket {

inline constexpr const char* kToken = "tok-7f3a9c2e51";

class SocketTest : public ::testing::Test {
 protected:
  std::optional<Tarkamon::Session> freshSession;  // a new one for each test
  void SetUp() override {
    freshSession.emplace();
    TarkamonClient::SetTokenInMemory(kToken);
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    sinkId = engine::analytics::AddSink(events);
    h.Engine().RegisterScene("Loading", [](engine::Scene&) {});
    h.Engine().RegisterScene("Auth", [](engine::Scene&) {});
    panel = engine::CreateNode("ErrorPanel")->AddComponent<ErrorPanel>();
    socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
  }

  void TearDown() override {
    engine::analytics::RemoveSink(sinkId);
    engine::config::Reset();
    freshSession.reset();
  }

  void UseUrl(const std::string& url) { engine::config::Set("socket_url", url); }
  void UseServer(testing_support::WsScriptServer& s) { UseUrl(s.Url()); }
  void UseRefusedPort() { UseUrl("ws://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/ws"); }

  // Frames without moving the clock, until pred holds (real time, bounded).
  // The frame limit is a watchdog against a hang, not a time budget: a loaded machine may take seconds to deliver.
  bool Pump(const std::function<bool()>& pred, int maxFrames = 30000) { return h.RunUntil(pred, maxFrames, 0, 1); }
  // Moves the clock by `seconds` in frames of dt, letting the network threads work between frames.
  void Advance(double seconds, double dt = 0.05) {
    const double end = h.Clock().Now() + seconds - 1e-9;
    while (h.Clock().Now() < end) {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      h.Step(std::min(dt, end + 1e-9 - h.Clock().Now()));
    }
  }
  // Moves the clock frame by frame until pred holds; false when maxSeconds of virtual time ran out.
  bool AdvanceUntil(const std::function<bool()>& pred, double maxSeconds, double dt = 0.05) {
    const double end = h.Clock().Now() + maxSeconds;
    while (!pred()) {
      if (h.Clock().Now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      h.Step(dt);
    }
    return true;
  }

  // Moves the clock frame by frame until pred holds, holding it still while an attempt is in flight: a retry's wait
  // is virtual time, an attempt's outcome real network time. False when maxSeconds of virtual time ran out, or an
  // attempt stayed in flight for seconds of real time.
  bool AdvanceBetweenAttempts(const std::function<bool()>& pred, double maxSeconds, double dt = 0.05) {
    const double end = h.Clock().Now() + maxSeconds;
    for (int held = 0; !pred();) {
      if (h.Clock().Now() >= end || held > 20000) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      const bool inFlight = socket->IsConnecting();
      held += inFlight;
      h.Step(inFlight ? 0 : dt);
    }
    return true;
  }

  // Connects to the server and waits for the open.
  void ConnectTo(testing_support::WsScriptServer& s) {
    UseServer(s);
    engine::Spawn(socket->Connect());
    ASSERT_TRUE(Pump([&] { return socket->IsConnectedToSocket(); }));
  }

  int LogCount(engine::log::Level level, const std::string& fragment) const { return logs.Count(level, fragment); }
  int InfoCount(const std::string& fragment) const { return logs.Count(engine::log::Level::Info, fragment); }
  std::vector<std::string> Infos() const { return logs.Messages(engine::log::Level::Info); }
  // The delays of the "[Socket] Retry i/3 in Ds" lines, in order.
  std::vector<std::pair<int, double>> Retries() const {
    std::vector<std::pair<int, double>> out;
    for (const auto& m : Infos()) {
      int n = 0, of = 0;
      double d = 0;
      if (std::sscanf(m.c_str(), "[Socket] Retry %d/%d in %lfs", &n, &of, &d) == 3 && of == 3) out.push_back({n, d});
    }
    return out;
  }
  std::vector<std::string> DesignNames() const { return events->DesignNames(); }
  bool AnyLogContains(const std::string& fragment) const {
    for (const auto& e : logs.Entries())
      if (e.message.find(fragment) != std::string::npos) return true;
    return false;
  }

  testing_support::EngineHarness h{1.0 / 20};
  engine::log::CaptureSink logs;
  std::shared_ptr<engine::analytics::CaptureSink> events = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  ErrorPanel* panel = nullptr;
  SocketConnection* socket = nullptr;
};

}  // namespace Tarkamon::testing_socket
