#include "net/socket/network_monitor.hpp"

#include <exception>
#include <utility>

#include "engine/async/waits.hpp"
#include "engine/device/network_probe.hpp"
#include "engine/log/log.hpp"
#include "engine/net/http/http_task.hpp"
#include "engine/store/config.hpp"
#include "engine/time/time.hpp"

namespace Tarkamon {

NetworkMonitor::NetworkMonitor()
    : pingUrl(engine::config::GetOr(kPingUrlSetting, "")),
      NetworkAvailable([] { return engine::device::AnyNetworkAvailable(); }),
      SendRequest([](engine::http::Request r) { return engine::http::SendAsync(std::move(r)); }) {}

void NetworkMonitor::Start() {
  if (!_checkRoutine.Running()) RestartCheckLoop();
}

// One loop per monitor: the window's first focus can come before Start, and a second loop would ping twice.
void NetworkMonitor::RestartCheckLoop() {
  engine::StopRoutine(_checkRoutine);
  _checkRoutine = engine::StartRoutine(this, CheckLoop());
}

engine::Task<void> NetworkMonitor::CheckLoop() {
  for (;;) {
    // Tasks are awaited as named locals: GCC 12 mishandles some temporaries in a co_await operand.
    if (NetworkAvailable()) {
      engine::Task<void> ping = Ping();
      co_await ping;
    } else {
      ReportStatus(false);
    }
    engine::Task<void> pause =
        engine::WaitSeconds(isOnline && !_isFailing ? onlineCheckInterval : offlineCheckInterval);
    co_await pause;
  }
}

engine::Task<void> NetworkMonitor::Ping() {
  engine::http::Request request;
  request.Url = pingUrl;
  request.TimeoutSeconds = requestTimeout;
  bool ok = false;
  std::string error;
  long code = 0;
  try {
    engine::Task<engine::http::Response> sending = SendRequest(std::move(request));
    engine::http::Response response = co_await sending;
    ok = response.Succeeded();
    error = std::move(response.Error);
    code = response.StatusCode;
  } catch (const std::exception& e) {
    // A ping that cannot even be sent (no address configured) is a failed ping, not an error of the monitor.
    error = e.what();
  }
  if (!ok) engine::log::Warning("Ping failed — Error: {} | Code: {}", error, code);
  ReportStatus(ok);
}

void NetworkMonitor::Update() {
  if (!NetworkAvailable()) ReportStatus(false);
}

void NetworkMonitor::OnApplicationFocus(bool focused) {
  if (focused) RestartCheckLoop();
}

void NetworkMonitor::ReportStatus(bool ok) {
  if (ok) {
    _isFailing = false;
    _timeOfFirstFailure = 0;
    UpdateConnectionStatus(true);
    return;
  }
  const double now = engine::Time::TimeSeconds();
  if (!_isFailing) {
    _isFailing = true;
    _timeOfFirstFailure = now;
  }
  if (now - _timeOfFirstFailure >= disconnectThreshold) UpdateConnectionStatus(false);
}

void NetworkMonitor::UpdateConnectionStatus(bool online) {
  if (online == isOnline) return;
  isOnline = online;
  if (online) {
    engine::log::Info("Connection restored.");
    OnConnected.Raise();
  } else {
    engine::log::Warning("Connection lost!");
    OnDisconnected.Raise();
  }
}

}  // namespace Tarkamon
