#include "net/socket/socket_connection.hpp"

#include <exception>
#include <random>
#include <utility>

#include "engine/async/waits.hpp"
#include "engine/async/when.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/session_parts.hpp"
#include "engine/device/url_opener.hpp"
#include "engine/json/record_io.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/time/time.hpp"
#include "engine/unicode/utf8.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/network_monitor.hpp"
#include "net/socket/reconnect_policy.hpp"
#include "protocol/wire/game_message.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "services/flow/scene_names.hpp"

namespace Tarkamon {
namespace {

double Now() { return engine::Time::RealtimeSinceStartup(); }

constexpr ReconnectPolicy kReconnectPolicy{SocketConnection::MAX_RETRY_ATTEMPTS, SocketConnection::RETRY_BASE_DELAY,
                                           SocketConnection::RETRY_DELAY_CAP};

// The text as a log line may carry it: its head only (a frame may be megabytes), invalid UTF-8 as U+FFFD. The
// frame itself is passed on as received, so that its readers reject it.
std::string ForLog(const std::string& bytes) { return engine::utf8::Clean(engine::log::Excerpt(bytes)); }

double UniformJitter() {
  static std::mt19937 random{std::random_device{}()};
  std::uniform_real_distribution<double> d(0.0, SocketConnection::RETRY_JITTER);
  return d(random);
}

void LoadStartupScene() { flow::Go(flow::AfterConnectionLost()); }

}  // namespace

std::string SocketConnection::SOCKET_URL() { return engine::config::GetOr(kSocketUrlSetting, ""); }

SocketConnection::SocketConnection()
    : websocket({[this] { OnOpen(); }, [this](const std::string& text) { OnError(text); },
                 [this](int code) { OnClose(code); }, [this](const std::string& bytes) { OnReceiveMessage(bytes); }}) {}

SocketConnection::~SocketConnection() = default;

// --- Hooks ---------------------------------------------------------------------------------------------------

void SocketConnection::OnAwake() {}

// Subscribed while enabled, so a connection switched off and on again still reconnects as soon as the network
// returns.
void SocketConnection::OnEnable() {
  internetRestored = NetworkMonitor::OnConnected.Connect(this, &SocketConnection::OnInternetRestored);
}

void SocketConnection::OnDisable() { internetRestored.Release(); }

void SocketConnection::OnDestroy() {
  *alive = false;
  gone.TrySetResult(true);
  websocket.Reset();
}

void SocketConnection::Update() {
  websocket.Dispatch();

  if (!isConnectedToSocket || !websocket.IsOpen()) return;
  const double now = Now();
  if (now - lastPingTime > PING_INTERVAL) {
    SendPing();
    lastPingTime = now;
  }
  if (now - lastMessageTime > PONG_TIMEOUT) {
    engine::log::Warning("[Socket] Pong timeout. Forcing reconnect...");
    reconnection.PongTimedOut();
    isConnectedToSocket = false;
    OnSocketDisconnected.Raise();
    websocket.CloseQuietly();
    websocket.Retire();
    HandleDisconnect();
  }
}

void SocketConnection::OnApplicationPause(bool paused) {
  if (paused)
    OnAppHidden();
  else
    OnAppResumed();
}

void SocketConnection::OnApplicationFocus(bool focused) {
  if (focused)
    OnAppResumed();
  else
    OnAppHidden();
}

void SocketConnection::OnApplicationQuit() {
  reconnection.Quitting();
  intentionalDisconnect = true;
  internetRestored.Release();
  backgroundStartTime = -1;
  websocket.CloseQuietly();
  engine::StaticInstance<SocketConnection>::OnApplicationQuit();
}

// --- Connecting ----------------------------------------------------------------------------------------------

engine::Task<bool> SocketConnection::Connect() {
  const std::string token = TarkamonClient::Token();
  if (token.empty()) {
    engine::log::Error("[Socket] Token is null.");
    co_return false;
  }
  if (isConnecting) {
    engine::log::Warning("[Socket] Already connecting.");
    co_return false;
  }
  if (websocket.IsOpenOrConnecting()) {
    engine::log::Warning("[Socket] Already open/connecting.");
    co_return true;
  }

  const std::shared_ptr<bool> life = alive;
  std::unique_ptr<SocketLink::Opening> opening;
  std::string failure;
  bool failed = false;
  try {
    intentionalDisconnect = false;
    isConnecting = true;
    reconnection.AttemptStarting(hasConnected);
    websocket.Retire();
    engine::log::Info("[Socket] Connecting... ({}/{})", retryCount + 1, MAX_RETRY_ATTEMPTS);
    opening = websocket.Open(SOCKET_URL(), token, MAX_FRAME_BYTES);

    // Named tasks: GCC 12 mishandles some temporaries in a co_await operand.
    engine::Task<bool> outcome = opening->Outcome();
    engine::Task<void> timeout = engine::WaitRealSeconds(CONNECT_TIMEOUT);
    engine::Task<bool> destroyed = gone.Task();
    engine::Task<std::size_t> race = engine::WhenAny(outcome, timeout, destroyed);
    const std::size_t winner = co_await race;
    if (!*life) co_return false;
    opening->StopListening();

    // An attempt whose client was replaced by a newer attempt leaves the connection's state to that one.
    const bool current = websocket.IsCurrent(*opening);
    if (winner == 1) {
      engine::log::Error("[Socket] Connection timed out.");
      if (current) {
        isConnecting = false;
        websocket.CloseQuietly();
        if (!retryScheduled) HandleDisconnect();
      }
      co_return false;
    }
    if (!outcome.Result()) {
      engine::log::Error("[Socket] Connection failed via websocket event.");
      if (current) {
        isConnecting = false;
        if (!retryScheduled) HandleDisconnect();
      }
      co_return false;
    }
    co_return true;
  } catch (const std::exception& e) {
    failure = e.what();
    failed = true;
  }
  if (failed && *life) {
    if (opening) opening->StopListening();
    engine::log::Error("[Socket] Connect exception: {}", failure);
    isConnecting = false;
    if (!retryScheduled) HandleDisconnect();
  }
  co_return false;
}

void SocketConnection::OnOpen() {
  hasConnected = true;
  backgroundDisconnectTriggered = false;
  reconnection.Opened();
  retryRoutine = {};
  isConnectedToSocket = true;
  isConnecting = false;
  retryCount = 0;
  retryScheduled = false;
  lastMessageTime = lastPingTime = Now();
  engine::log::Info("[Socket] Connected.");
  OnSocketConnected.Raise();
}

void SocketConnection::OnError(const std::string& text) {
  isConnecting = false;
  engine::log::Error("[Socket] Error: {}", text);
}

void SocketConnection::OnClose(int code) {
  isConnecting = false;
  engine::log::Info("[Socket] Closed: {}", code);
  const bool wasConnected = isConnectedToSocket;
  reconnection.Closed(wasConnected, intentionalDisconnect);
  isConnectedToSocket = false;
  websocket.Retire();
  if (wasConnected) OnSocketDisconnected.Raise();
  HandleDisconnect();
}

void SocketConnection::OnReceiveMessage(const std::string& bytes) {
  lastMessageTime = Now();
  if (SocketLink::IsPong(bytes)) return;
  engine::log::Info("[Socket] Message: {}", ForLog(bytes));
  OnMessage.Raise(bytes);
}

// --- Reconnecting --------------------------------------------------------------------------------------------

std::function<double()>& SocketConnection::jitterSource() {
  struct Slot {
    std::function<double()> source;
  };
  return engine::SessionParts::Current().Get<Slot>().source;
}

double SocketConnection::NextJitter() {
  const auto& source = jitterSource();
  return source ? source() : UniformJitter();
}

void SocketConnection::SetJitter(std::function<double()> source) { jitterSource() = std::move(source); }

void SocketConnection::ResetJitter() { jitterSource() = nullptr; }

void SocketConnection::HandleDisconnect() {
  if (intentionalDisconnect || retryScheduled || backgroundDisconnectTriggered) return;
  const ReconnectPolicy::Verdict verdict = kReconnectPolicy.AfterFailure(retryCount);
  // Already given up: the close event that follows the last attempt's error must not count a fifth failure.
  if (verdict == ReconnectPolicy::Verdict::AlreadyGivenUp) return;
  ++retryCount;
  if (verdict == ReconnectPolicy::Verdict::GiveUp) {
    reconnection.GaveUp();
    engine::log::Error("[Socket] All {} retries failed.", MAX_RETRY_ATTEMPTS);
    ReportLinkLoss(LinkLoss::RetriesExhausted);
    return;
  }
  const double delay = kReconnectPolicy.Delay(retryCount, NextJitter());
  engine::log::Info("[Socket] Retry {}/{} in {:.1f}s", retryCount, MAX_RETRY_ATTEMPTS, delay);
  retryScheduled = true;
  retryRoutine = engine::StartRoutine(this, [this, delay]() -> engine::Task<void> {
    engine::Task<void> wait = engine::WaitRealSeconds(delay);
    co_await wait;
    retryRoutine = {};
    retryScheduled = false;
    if (!intentionalDisconnect) engine::Spawn(Connect(), "SocketConnection::Connect");
  });
  // A component that is not running cannot wait; leave no retry marked as waiting.
  if (!retryRoutine.Running() && retryScheduled) retryScheduled = false;
}

void SocketConnection::CancelRetry() {
  retryRoutine.Stop();
  retryRoutine = {};
  retryScheduled = false;
}

void SocketConnection::ReportLinkLoss(LinkLoss loss) {
  if (errorPanelShowing) return;
  errorPanelShowing = true;
  OnLinkLost.Raise(loss);
}

void SocketConnection::AcknowledgeLinkLoss(LinkLoss loss) {
  errorPanelShowing = false;
  if (loss == LinkLoss::RetriesExhausted)
    retryCount = 0;
  else
    backgroundDisconnectTriggered = false;
  LoadStartupScene();
}

void SocketConnection::Disconnect() {
  intentionalDisconnect = true;
  isConnectedToSocket = false;
  isConnecting = false;
  reconnection.DisconnectRequested();
  CancelRetry();
  if (websocket.HasClient()) {
    try {
      websocket.Close();
    } catch (const std::exception& e) {
      engine::log::Warning("[Socket] Close exception: {}", e.what());
    }
    websocket.Retire();
  }
}

void SocketConnection::OnInternetRestored() {
  if (isConnectedToSocket || isConnecting) return;
  engine::log::Info("[Socket] Internet restored.");
  CancelRetry();
  retryCount = 0;
  engine::Spawn(Connect(), "SocketConnection::Connect");
}

// --- Background ----------------------------------------------------------------------------------------------

void SocketConnection::OnAppHidden() {
  const engine::Engine* e = engine::Engine::TryCurrent();
  const engine::Scene* scene = e ? e->ActiveScene() : nullptr;
  if (scene && scene->Name() == flow::kAuthScene) {
    engine::log::Info("[Socket] Background ignored on Auth scene.");
    return;
  }
  if (IgnoreBackgroundDisconnect) {
    engine::log::Info("[Socket] Background ignored temporarily.");
    return;
  }
  if (backgroundDisconnectTriggered || backgroundStartTime >= 0) return;
  backgroundStartTime = Now();
  engine::log::Info("[Socket] App hidden — will disconnect if still gone after {}s.", BACKGROUND_DISCONNECT_DELAY);
}

void SocketConnection::OnAppResumed() {
  if (backgroundStartTime < 0) return;
  const double hidden = Now() - backgroundStartTime;
  backgroundStartTime = -1;
  if (hidden >= BACKGROUND_DISCONNECT_DELAY) {
    engine::log::Info("[Socket] App was hidden for {:.1f}s — disconnecting.", hidden);
    ExecuteBackgroundDisconnect();
  } else {
    engine::log::Info("[Socket] App resumed after {:.1f}s — connection preserved.", hidden);
  }
}

void SocketConnection::ExecuteBackgroundDisconnect() {
  if (backgroundDisconnectTriggered) return;
  backgroundDisconnectTriggered = true;
  Disconnect();
  reconnection.DroppedInBackground(hasConnected);
  ReportLinkLoss(LinkLoss::Background);
}

// --- Sending -------------------------------------------------------------------------------------------------

void SocketConnection::SendWebSocketMessage(const GameMessage& gameMessage) {
  websocket.Send(engine::json::Dump(gameMessage));
}

engine::Task<void> SocketConnection::SendWebSocketMessageTask(const GameMessage& gameMessage) {
  return websocket.SendAndWait(engine::json::Dump(gameMessage));
}

void SocketConnection::SendPing() { websocket.SendPing(TarkamonClient::Token()); }

void SocketConnection::Support() { engine::device::OpenURL(engine::config::GetOr(kFaqUrlSetting, "")); }

}  // namespace Tarkamon
