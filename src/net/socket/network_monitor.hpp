// Watches whether the backend can be reached. Every frame it asks the device whether any network is available;
// a check loop pings pingUrl over HTTP, every onlineCheckInterval seconds while online and every
// offlineCheckInterval seconds while failing. Failures must last disconnectThreshold seconds (game time) before
// the verdict turns offline ("Connection lost!", OnDisconnected); the first success turns it online again
// ("Connection restored.", the static OnConnected, which SocketConnection follows to reconnect at once).
// The verdict starts online. Regaining focus restarts the loop with an immediate check.
//
// A persistent single instance; main loop only. The probe and the HTTP sender are replaceable for tests.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/async/routine.hpp"
#include "engine/async/task.hpp"
#include "engine/core/event.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/net/http/http_types.hpp"

namespace Tarkamon {

class NetworkMonitor : public engine::PersistentSingleton<NetworkMonitor> {
 public:
  static constexpr const char* kPingUrlSetting = "ping_url";
  // Shown by the scene editor beside the five settings below, in their order.
  static constexpr std::array<const char*, 5> FieldDescriptions = {
      "How often to ping the server while online (seconds)",
      "How often to ping the server while offline or waiting to reconnect (seconds)",
      "How long to wait (in seconds) before declaring a disconnection to avoid startup/momentary drops.",
      "A reliable URL to ping. Use your own backend if possible.",
      "Web request timeout in seconds",
  };

  NetworkMonitor();

  // Scene settings.
  float onlineCheckInterval = 5;
  float offlineCheckInterval = 1;
  float disconnectThreshold = 3;
  std::string pingUrl;  // the configuration value "ping_url"
  int requestTimeout = 3;

  engine::Event<NetworkMonitor> OnDisconnected;
  static inline engine::Event<NetworkMonitor> OnConnected;

  bool IsOnline() const { return isOnline; }

  // --- Seams for tests -----------------------------------------------------------------------------------------
  // The device's "any network" answer (engine::device::AnyNetworkAvailable by default).
  std::function<bool()> NetworkAvailable;
  // Runs one HTTP request (engine::http::SendAsync on the default client by default).
  std::function<engine::Task<engine::http::Response>(engine::http::Request)> SendRequest;
  // Raises OnConnected as a regained link does, for tests of the components that follow it.
  static void RaiseConnectedForTest() { OnConnected.Raise(); }

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void RestartCheckLoop();
  engine::Task<void> CheckLoop();
  engine::Task<void> Ping();
  void ReportStatus(bool ok);
  void UpdateConnectionStatus(bool online);

  bool isOnline = true;
  engine::RoutineHandle _checkRoutine;
  bool _isFailing = false;
  double _timeOfFirstFailure = 0;
};

}  // namespace Tarkamon
