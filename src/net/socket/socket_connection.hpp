// The client's one WebSocket connection to the game server (a persistent single instance).
//
// Connect() opens it with the session token as the request header "Token" and races the opening against a 10 s
// time-out. While open, a ping {"type":"ping","data":"","client_id":"<token>"} leaves when more than 5 s have
// passed since the last one, and more than 10 s without any received frame counts as a dead link. A lost link or
// failed attempt is retried after 2, 4 and 8 s (plus up to 1.5 s of jitter, at most 30 s); the fourth failure gives
// up and shows the connection-lost panel. Hiding the app for 7 s or more drops the connection on return and shows
// the background panel. A frame that is exactly "pong" or contains "type":"pong" only counts as a sign of life;
// every other frame is logged and raised on OnMessage. All times are real time since start-up (engine clock).
//
// Everything runs on the main loop: the WebSocket client queues what happens on its own thread and the per-frame
// update delivers it, so the handlers and every OnMessage subscriber run there, one frame at a time, in order.
// The token never reaches a log: it is registered as a log secret before it is used.
//
// The parts of their own: the link (socket_link) holds the platform client, the reconnect policy
// (reconnect_policy) says when to try again and when to give up, and the reconnection observer
// (reconnection_observer) makes the analytics calls. This class keeps the state and takes the decisions between.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/async/routine.hpp"
#include "engine/async/task.hpp"
#include "engine/async/task_completion_source.hpp"
#include "engine/core/event.hpp"
#include "engine/core/single_instance.hpp"
#include "net/socket/reconnection_observer.hpp"
#include "net/socket/socket_link.hpp"

namespace Tarkamon {

struct GameMessage;

class SocketConnection : public engine::PersistentSingleton<SocketConnection> {
 public:
  static constexpr double PING_INTERVAL = 5.0;
  static constexpr double PONG_TIMEOUT = 10.0;
  static constexpr int MAX_RETRY_ATTEMPTS = 3;
  static constexpr double RETRY_BASE_DELAY = 2.0;
  static constexpr double BACKGROUND_DISCONNECT_DELAY = 7.0;
  static constexpr double CONNECT_TIMEOUT = 10.0;
  static constexpr double RETRY_JITTER = 1.5;  // uniform in [0, RETRY_JITTER] s, added to each retry delay
  static constexpr double RETRY_DELAY_CAP = 30.0;
  // No frame of the game comes near this (a whole state with its questions is ~25 KB): a longer one fails the
  // connection as soon as its header says so, and is never buffered.
  static constexpr std::size_t MAX_FRAME_BYTES = 256 * 1024;

  static constexpr const char* kSocketUrlSetting = "socket_url";
  static constexpr const char* kFaqUrlSetting = "faq_url";

  // The WebSocket endpoint: the configuration value "socket_url".
  static std::string SOCKET_URL();

  SocketConnection();
  ~SocketConnection() override;

  engine::Event<SocketConnection, const std::string&> OnMessage;
  engine::Event<SocketConnection> OnSocketConnected;
  engine::Event<SocketConnection> OnSocketDisconnected;

  // The link was given up on: the last retry failed, or the app stayed too long in the background. The interface
  // tells the player (it subscribes from its side) and calls AcknowledgeLinkLoss when they dismiss the message.
  enum class LinkLoss { RetriesExhausted, Background };
  engine::Event<SocketConnection, LinkLoss> OnLinkLost;
  // Clears the failure that was shown and goes back to the start-up scene.
  void AcknowledgeLinkLoss(LinkLoss loss);

  bool IsConnectedToSocket() const { return isConnectedToSocket; }
  // While true, hiding the app is ignored (set while another application has the screen).
  bool IgnoreBackgroundDisconnect = false;

  // True when the connection opened, or was already open or opening.
  engine::Task<bool> Connect();
  // Closes the connection; no automatic retries follow.
  void Disconnect();
  void SendWebSocketMessage(const GameMessage& gameMessage);
  // Ends when the text has been handed to the socket, at once when it is not open; never fails.
  engine::Task<void> SendWebSocketMessageTask(const GameMessage& gameMessage);
  // Opens the FAQ page (the configuration value "faq_url") in the system browser.
  void Support();
  // Called when the reachability monitor reports the backend reachable again.
  void OnInternetRestored();

  // --- Seams ---------------------------------------------------------------------------------------------------
  // The jitter added to the next retry delay: uniform in [0, RETRY_JITTER] unless a test set another source.
  // A part of the current session (a new one starts uniform), main thread only; ResetJitter restores the uniform
  // source in the current one.
  static double NextJitter();
  static void SetJitter(std::function<double()> source);  // an empty source is the uniform one
  static void ResetJitter();
  // Raises OnMessage with one inbound text, as a received frame does, for tests of its subscribers.
  void RaiseMessageForTest(const std::string& text) { OnMessage.Raise(text); }

  // --- State, read by tests and diagnostics --------------------------------------------------------------------
  int RetryCount() const { return retryCount; }
  bool RetryScheduled() const { return retryScheduled; }
  bool IsConnecting() const { return isConnecting; }
  bool ErrorPanelShowing() const { return errorPanelShowing; }
  bool HasConnected() const { return hasConnected; }
  bool BackgroundDisconnectTriggered() const { return backgroundDisconnectTriggered; }
  bool HasClient() const { return websocket.HasClient(); }
  // Real time of the last received frame, keep-alive answers included.
  double LastMessageTime() const { return lastMessageTime; }

 protected:
  void OnAwake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  void OnOpen();
  void OnError(const std::string& text);
  void OnClose(int code);
  void OnReceiveMessage(const std::string& bytes);

  void HandleDisconnect();
  void CancelRetry();
  void ReportLinkLoss(LinkLoss loss);
  void OnAppHidden();
  void OnAppResumed();
  void ExecuteBackgroundDisconnect();
  void SendPing();

  bool isConnectedToSocket = false;
  SocketLink websocket;  // the current client, and the ones it replaced until they have closed
  double lastMessageTime = 0;
  double lastPingTime = 0;
  bool intentionalDisconnect = false;
  bool isConnecting = false;
  bool errorPanelShowing = false;
  bool hasConnected = false;
  bool backgroundDisconnectTriggered = false;
  int retryCount = 0;
  bool retryScheduled = false;
  engine::RoutineHandle retryRoutine;
  double backgroundStartTime = -1;

  ReconnectionObserver reconnection;
  // Completed when this component goes away, so an attempt still racing its time-out ends without touching it.
  engine::TaskCompletionSource<bool> gone;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  engine::ScopedConnection internetRestored;

  static std::function<double()>& jitterSource();  // empty: uniform
};

}  // namespace Tarkamon
