#include "net/socket/socket_connection.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <random>
#include <utility>

#include "engine/analytics/attribution_service.hpp"
#include "engine/async/waits.hpp"
#include "engine/async/when.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/session_parts.hpp"
#include "engine/device/url_opener.hpp"
#include "engine/json/record_io.hpp"
#include "engine/log/log.hpp"
#include "engine/net/websocket/websocket_client.hpp"
#include "engine/store/config.hpp"
#include "engine/time/time.hpp"
#include "engine/unicode/utf8.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/network_monitor.hpp"
#include "protocol/wire/game_message.hpp"
#include "protocol/wire/protocol.hpp"
#include "protocol/wire/wire_text.hpp"
#include "services/analytics/reconnection_analytics.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "services/flow/scene_names.hpp"

namespace Tarkamon {
namespace {

using engine::net::WebSocketState;

double Now() { return engine::Time::RealtimeSinceStartup(); }

bool IsPong(const std::string& text) {
  static constexpr auto kPongMember = wire_text::Member(protocol::kType, protocol::kPong);  // "type":"pong"
  return text == protocol::kPong || text.find(kPongMember.View()) != std::string::npos;
}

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

SocketConnection::SocketConnection() = default;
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
  if (websocket) DetachHandlers(*websocket);
  websocket.reset();
  retired.clear();
}

void SocketConnection::Update() {
  if (websocket) {
    auto keep = websocket;
    keep->DispatchMessageQueue();
  }
  DispatchRetired();

  if (!isConnectedToSocket || !websocket || websocket->State() != WebSocketState::Open) return;
  const double now = Now();
  if (now - lastPingTime > PING_INTERVAL) {
    SendPing();
    lastPingTime = now;
  }
  if (now - lastMessageTime > PONG_TIMEOUT) {
    engine::log::Warning("[Socket] Pong timeout. Forcing reconnect...");
    ReconnectionAnalytics::Begin();
    isConnectedToSocket = false;
    OnSocketDisconnected.Raise();
    if (websocket) {
      DetachHandlers(*websocket);
      CloseQuietly(*websocket);
      ForgetClient();
    }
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
  engine::analytics::AttributionService::Instance().DeleteCustomUserId();
  intentionalDisconnect = true;
  ReconnectionAnalytics::Cancel();
  internetRestored.Release();
  backgroundStartTime = -1;
  if (websocket) CloseQuietly(*websocket);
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
  if (websocket && (websocket->State() == WebSocketState::Open || websocket->State() == WebSocketState::Connecting)) {
    engine::log::Warning("[Socket] Already open/connecting.");
    co_return true;
  }

  const std::shared_ptr<bool> life = alive;
  std::shared_ptr<Client> client;
  engine::ScopedConnection opened, errored, closed;
  auto detachOneShots = [&] {
    opened.Release();
    errored.Release();
    closed.Release();
  };
  std::string failure;
  bool failed = false;
  try {
    intentionalDisconnect = false;
    isConnecting = true;
    if (hasConnected) ReconnectionAnalytics::Begin();
    if (websocket) {
      DetachHandlers(*websocket);
      ForgetClient();
    }
    engine::log::Info("[Socket] Connecting... ({}/{})", retryCount + 1, MAX_RETRY_ATTEMPTS);

    engine::log::RegisterSecret(token);
    engine::net::WebSocketOptions options;
    options.maxMessageBytes = MAX_FRAME_BYTES;
    client = std::make_shared<Client>(SOCKET_URL(), Client::Headers{{"Token", token}}, options);
    websocket = client;
    engine::TaskCompletionSource<bool> completion;
    // The permanent handlers first: a completion resumes its awaiter at once, so whoever awaits Connect() must
    // find OnOpen (or OnError/OnClose) already run, the connection marked open and OnSocketConnected raised.
    AttachHandlers(*client);
    opened = client->OnOpen.Connect([completion]() mutable { completion.TrySetResult(true); });
    errored = client->OnError.Connect([completion](const std::string&) mutable { completion.TrySetResult(false); });
    closed = client->OnClose.Connect([completion](int) mutable { completion.TrySetResult(false); });
    client->Connect();

    // Named tasks: GCC 12 mishandles some temporaries in a co_await operand.
    engine::Task<bool> outcome = completion.Task();
    engine::Task<void> timeout = engine::WaitRealSeconds(CONNECT_TIMEOUT);
    engine::Task<bool> destroyed = gone.Task();
    engine::Task<std::size_t> race = engine::WhenAny(outcome, timeout, destroyed);
    const std::size_t winner = co_await race;
    if (!*life) co_return false;
    detachOneShots();

    // An attempt whose client was replaced by a newer attempt leaves the connection's state to that one.
    const bool current = !websocket || websocket == client;
    if (winner == 1) {
      engine::log::Error("[Socket] Connection timed out.");
      if (current) {
        isConnecting = false;
        if (websocket) CloseQuietly(*websocket);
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
    detachOneShots();
    engine::log::Error("[Socket] Connect exception: {}", failure);
    isConnecting = false;
    if (!retryScheduled) HandleDisconnect();
  }
  co_return false;
}

void SocketConnection::OnOpen() {
  hasConnected = true;
  backgroundDisconnectTriggered = false;
  ReconnectionAnalytics::Success();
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
  if (wasConnected && !intentionalDisconnect) ReconnectionAnalytics::Begin();
  isConnectedToSocket = false;
  if (websocket) {
    DetachHandlers(*websocket);
    ForgetClient();
  }
  if (wasConnected) OnSocketDisconnected.Raise();
  HandleDisconnect();
}

void SocketConnection::OnReceiveMessage(const std::string& bytes) {
  lastMessageTime = Now();
  if (IsPong(bytes)) return;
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
  // Already given up: the close event that follows the last attempt's error must not count a fifth failure.
  if (retryCount > MAX_RETRY_ATTEMPTS) return;
  ++retryCount;
  if (retryCount > MAX_RETRY_ATTEMPTS) {
    ReconnectionAnalytics::Failed();
    engine::log::Error("[Socket] All {} retries failed.", MAX_RETRY_ATTEMPTS);
    ReportLinkLoss(LinkLoss::RetriesExhausted);
    return;
  }
  const double jitter = NextJitter();
  const double delay = std::min(RETRY_BASE_DELAY * std::pow(2.0, retryCount - 1) + jitter, RETRY_DELAY_CAP);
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
  ReconnectionAnalytics::Cancel();
  CancelRetry();
  if (websocket) {
    DetachHandlers(*websocket);
    try {
      websocket->Close();
    } catch (const std::exception& e) {
      engine::log::Warning("[Socket] Close exception: {}", e.what());
    }
    ForgetClient();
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
  if (hasConnected) ReconnectionAnalytics::Begin();
  ReportLinkLoss(LinkLoss::Background);
}

// --- Sending -------------------------------------------------------------------------------------------------

void SocketConnection::SendWebSocketMessage(const GameMessage& gameMessage) {
  if (!websocket || websocket->State() != WebSocketState::Open) return;
  websocket->Send(engine::json::Dump(gameMessage), [](const std::string& error) {
    if (!error.empty()) engine::log::Warning("[Socket] Send failed: {}", error);
  });
}

engine::Task<void> SocketConnection::SendWebSocketMessageTask(const GameMessage& gameMessage) {
  if (!websocket || websocket->State() != WebSocketState::Open) co_return;
  engine::TaskCompletionSource<void> sent;
  websocket->Send(engine::json::Dump(gameMessage), [sent](const std::string& error) mutable {
    if (!error.empty()) engine::log::Warning("[Socket] Send failed: {}", error);
    sent.TrySetResult();
  });
  engine::Task<void> handed = sent.Task();
  co_await handed;
}

void SocketConnection::SendPing() {
  SendWebSocketMessage(GameMessage(protocol::kPing, engine::json::Raw::String(""), TarkamonClient::Token()));
}

void SocketConnection::Support() { engine::device::OpenURL(engine::config::GetOr(kFaqUrlSetting, "")); }

// --- Client bookkeeping --------------------------------------------------------------------------------------

void SocketConnection::AttachHandlers(Client& client) {
  clientHandlers = {client.OnOpen.Connect(this, &SocketConnection::OnOpen),
                    client.OnError.Connect(this, &SocketConnection::OnError),
                    client.OnClose.Connect(this, &SocketConnection::OnClose),
                    client.OnMessage.Connect(this, &SocketConnection::OnReceiveMessage)};
}

// Only the current client is ever attached.
void SocketConnection::DetachHandlers(Client&) {
  for (auto& handler : clientHandlers) handler.Release();
}

void SocketConnection::ForgetClient() {
  if (!websocket) return;
  retired.push_back({std::move(websocket), false});
  websocket.reset();
}

void SocketConnection::DispatchRetired() {
  for (size_t i = 0; i < retired.size();) {
    auto client = retired[i].client;  // a handler may retire another client and move the list
    client->DispatchMessageQueue();
    if (client->State() == WebSocketState::Closed) {
      // Released one frame after it is seen closed, so the events it queued while closing are delivered first.
      if (retired[i].closedSeen) {
        retired.erase(retired.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      retired[i].closedSeen = true;
    }
    ++i;
  }
}

void SocketConnection::CloseQuietly(Client& client) {
  try {
    client.Close();
  } catch (const std::exception&) {
  }
}

}  // namespace Tarkamon
