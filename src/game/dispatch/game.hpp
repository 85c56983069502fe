// Tarkamon.Game: the hub of the match scene (a scene-scoped single instance). It reads every text of the socket,
// keeps the current GameState, runs the local countdown between states and raises typed events, in subscription
// order, synchronously from OnSocketMessage or the per-frame update. For each message it also reports analytics,
// shows floating texts, plays the start sound and writes its log lines.
//
// Start-up: attach OnSocketMessage to the connection; without a state yet, send "sync_state" and wait until it is
// handed to the socket; then, unless the stored "music" is "off", set the music volume to 0.1. Each time the socket
// connects again before the match has ended, "sync_state" is sent again (messages sent while it was down are lost).
// Destruction detaches from the connection if it still exists.
//
// A message that cannot be handled (not JSON, not an object, missing or wrong data, a throwing subscriber) is
// dropped with the error "[Socket] Error handling message: <reason>"; the steps of its row done before the fault
// stay done, and later messages are handled normally. Data that is JSON null where a record is needed is such a
// fault too: a null state or verdict is never stored or raised.
//
// Each type has a size beyond which its text is refused with that error before any handler sees it (a hint is a
// sentence: a hint of megabytes would be laid out and kept by every label that shows it); kMaxStateBytes for states,
// kMaxHintBytes for hints, kMaxMessageBytes for the rest. The socket refuses any frame above kMaxStateBytes.
//
// "game_state" and "game_started" texts are first offered to the fast state reader (state_reader.hpp), which reads
// them without the document model; what it declines goes the ordinary way, with the same outcome.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/single_instance.hpp"
#include "protocol/wire/game_state.hpp"
#include "protocol/wire/match_results.hpp"

namespace Tarkamon {

class Game : public engine::Singleton<Game> {
 public:
  static constexpr std::size_t kMaxStateBytes = 256 * 1024;  // the largest map's state with its questions is ~25 KB
  static constexpr std::size_t kMaxHintBytes = 4 * 1024;     // the longest hint of the question bank is 140 bytes
  static constexpr std::size_t kMaxMessageBytes = 64 * 1024;

  // The latest full state; nullptr until the first "game_state" or "game_started".
  const Tarkamon::GameState* GameState() const { return gameState.get(); }

  engine::Event<Game, const Tarkamon::GameState&> OnGameStateUpdated;
  engine::Event<Game, float, float> OnTimerTick;  // remaining match seconds, remaining turn seconds (never below 0)
  engine::Event<Game, const AnswerResult&> OnAnswerReceived;
  engine::Event<Game, const RemovedOptionResponse&> OnOptionRemoved;
  engine::Event<Game, const GameEndModel&> OnGameEnd;
  engine::Event<Game, const std::string&> OnTurnChanged;
  engine::Event<Game, const std::string&> OnGameStarted;            // the user id whose turn it is
  engine::Event<Game, const std::string&, bool> OnStickerReceived;  // sticker id, from the opponent
  // The server refused the local player's last sticker (its gold or the action rate): the sticker id.
  engine::Event<Game, const std::string&> OnStickerRefused;
  engine::Event<Game, const std::string&> OnShowHint;
  engine::Event<Game, std::int32_t> OnTileQuestionOpened;
  engine::Event<Game, const GameEarndGold&> OnGoldEarned;
  engine::Event<Game, const EndGameReward&, bool> OnEndGameRewardReceived;  // true for a winner's reward

  // Adds the listener to OnGameStateUpdated and, when a state is held, calls it at once.
  using StateListener = std::function<void(const Tarkamon::GameState&)>;
  engine::EventHandle SubscribeToGameState(StateListener listener);
  void UnsubscribeFromGameState(engine::EventHandle handle);
  // The listener's form: the connection ends the subscription when its holder dies.
  template <class T>
  engine::ScopedConnection SubscribeToGameState(T* listener, void (T::*method)(const Tarkamon::GameState&)) {
    engine::ScopedConnection connection = OnGameStateUpdated.Connect(listener, method);
    if (gameState) (listener->*method)(*gameState);
    return connection;
  }
  template <class T>
  void UnsubscribeFromGameState(T* listener, void (T::*method)(const Tarkamon::GameState&)) {
    OnGameStateUpdated.Remove(listener, method);
  }

  // The handler attached to SocketConnection.OnMessage: one inbound text that is not a "pong".
  void OnSocketMessage(const std::string& json);

  // --- The countdown, read by tests ----------------------------------------------------------------------------
  float RemainingGameTime() const { return remainingGameTime; }
  float RemainingRoundTime() const { return remainingRoundTime; }
  bool IsTimerRunning() const { return isTimerRunning; }
  // "game_ended" was dispatched: the match is over for good.
  bool IsGameEnded() const { return gameEnded; }
  // "game_started" was dispatched in this scene and "game_ended" was not: the only time game actions make sense.
  // A state alone does not start a match: the server answers "sync_state" before the start too.
  bool IsMatchRunning() const { return started && !gameEnded; }

 protected:
  void OnAwake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using Json = nlohmann::ordered_json;
  using Handler = void (Game::*)(const Json& message, const std::string& type);
  struct Route {
    const char* type;
    Handler handler;
    std::size_t maxBytes;  // the longest text of this type handled; longer ones are refused unread
  };
  static const Route kRoutes[];

  void Dispatch(const std::string& json);
  void UpdateGameState(std::shared_ptr<const Tarkamon::GameState> newState);
  void StartWith(std::shared_ptr<const Tarkamon::GameState> state);
  static void LogClock(const char* moment, const Tarkamon::GameState& state);

  // One per message type; each reads only what its comment in game.cpp names.
  void OnGameState(const Json& message, const std::string& type);
  void OnGameStartedMessage(const Json& message, const std::string& type);
  void OnTurnChangedMessage(const Json& message, const std::string& type);
  void OnOpenedTile(const Json& message, const std::string& type);
  void OnAnswerResult(const Json& message, const std::string& type);
  void OnRemovedOptions(const Json& message, const std::string& type);
  void OnHint(const Json& message, const std::string& type);
  void OnEarnGold(const Json& message, const std::string& type);
  void OnReward(const Json& message, const std::string& type);
  void OnGameEnded(const Json& message, const std::string& type);
  void OnStickerSent(const Json& message, const std::string& type);
  void OnNotEnoughCoin(const Json& message, const std::string& type);
  void OnInvalidOptionRemove(const Json& message, const std::string& type);
  void OnNotYourTurn(const Json& message, const std::string& type);
  void OnNoActionsLeft(const Json& message, const std::string& type);
  void OnActionRateLimited(const Json& message, const std::string& type);
  // When the refused action was the local player's sticker, says so.
  void RefuseStickerIfLast();

  std::shared_ptr<const Tarkamon::GameState> gameState;
  float remainingGameTime = 0;
  float remainingRoundTime = 0;
  bool isTimerRunning = false;
  bool gameEnded = false;
  bool started = false;
  bool startRecorded = false;
  bool rewardRecorded = false;
  engine::ScopedConnection messages;
  engine::ScopedConnection reconnected;
};

}  // namespace Tarkamon
