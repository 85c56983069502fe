/*
 * Takes texts from the socket, finds their type, reads their data and raises the matching event,
 * with sounds, hover texts and analytics along the way. ReadStateMessage gets the first try at a
 * text; what it does not take is parsed as JSON and looked up in kRoutes. Game states from either
 * path end in UpdateGameState, which replaces the held state and resets the two countdowns that
 * Update runs down. Handlers report bad data by throwing, and OnSocketMessage catches it, so a
 * broken message is logged and the next one is still handled.
 */
#include "game/dispatch/game.hpp"

#include <fmt/ranges.h>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/analytics/primary_service.hpp"
#include "engine/async/routine.hpp"
#include "engine/json/json_error.hpp"
#include "engine/json/text.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/time/time.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/dispatch/state_reader.hpp"
#include "game/record/match_recorder.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "protocol/wire/action_requests.hpp"
#include "protocol/wire/json_deserializer.hpp"
#include "protocol/wire/player_identity.hpp"
#include "protocol/wire/protocol.hpp"
#include "services/analytics/analytics_context.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/analytics/resource_event.hpp"
#include "services/feedback/feedback.hpp"

namespace Tarkamon {
namespace {

using Json = nlohmann::ordered_json;

std::string LocalUserId() {
  const auto& user = TarkamonClient::User();
  return user ? user->Account.UserId : std::string();
}

// The data as record T. JSON null is refused: no handler has a use for a missing state or verdict.
template <class T>
T Required(const Json& message) {
  // Reading through an optional keeps null apart from a real value. The throw leaves the handler
  // at once, so whatever a handler does before this call has already happened when the data is
  // refused.
  auto value = JsonDeserializer::DeserializeData<std::optional<T>>(message);
  if (!value)
    throw std::runtime_error(
        fmt::format("Message of type '{}' carried null data.", JsonDeserializer::TypeText(message)));
  return std::move(*value);
}

// The data of "turn_changed": an object whose values are all scalars, read as texts.
std::map<std::string, std::string> ScalarMap(const Json& message) {
  const Json& data = JsonDeserializer::DataOf(message);
  if (!data.is_object()) throw engine::json::JsonError(std::string("expected an object, got ") + data.type_name());
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : data.items()) {
    // Strings are copied as they are, since dumping would put quotes around them. Null needs its
    // own branch before is_primitive, which accepts null too and would give the text "null". So
    // {"current_turn":"u1","n":3,"x":null} becomes "u1", "3" and "", while a nested object or
    // array refuses the whole message.
    if (const auto* s = value.get_ptr<const std::string*>())
      out.insert_or_assign(key, *s);
    else if (value.is_null())
      out.insert_or_assign(key, std::string());
    else if (value.is_primitive())
      out.insert_or_assign(key, engine::json::DumpJson(value));
    else
      throw engine::json::JsonError(key, std::string("expected a scalar, got ") + value.type_name());
  }
  return out;
}

const char* TurnText(const std::string& userId) { return userId == LocalUserId() ? "player_turn" : "enemy_turn"; }

}  // namespace

// --- The dispatch table: one entry per message type --------------------------------------------------------------

const Game::Route Game::kRoutes[] = {
    {protocol::kGameState, &Game::OnGameState, kMaxStateBytes},
    {protocol::kGameStarted, &Game::OnGameStartedMessage, kMaxStateBytes},
    {protocol::kTurnChanged, &Game::OnTurnChangedMessage, kMaxMessageBytes},
    {protocol::kOpenedTile, &Game::OnOpenedTile, kMaxMessageBytes},
    {protocol::kAnswerResult, &Game::OnAnswerResult, kMaxMessageBytes},
    {protocol::kRemovedOptionsResult, &Game::OnRemovedOptions, kMaxMessageBytes},
    {protocol::kHint, &Game::OnHint, kMaxHintBytes},
    {protocol::kEarnGold, &Game::OnEarnGold, kMaxMessageBytes},
    {protocol::kWinnerReward, &Game::OnReward, kMaxMessageBytes},
    {protocol::kLoserReward, &Game::OnReward, kMaxMessageBytes},
    {protocol::kGameEnded, &Game::OnGameEnded, kMaxMessageBytes},
    {protocol::kStickerSent, &Game::OnStickerSent, kMaxMessageBytes},
    {protocol::kNotEnoughCoin, &Game::OnNotEnoughCoin, kMaxMessageBytes},
    {protocol::kInvalidOptionRemove, &Game::OnInvalidOptionRemove, kMaxMessageBytes},
    {protocol::kNotYourTurn, &Game::OnNotYourTurn, kMaxMessageBytes},
    {protocol::kNoActionsLeft, &Game::OnNoActionsLeft, kMaxMessageBytes},
    {protocol::kActionRateLimited, &Game::OnActionRateLimited, kMaxMessageBytes},
};

// --- Lifecycle -------------------------------------------------------------------------------------------------

void Game::OnAwake() {
  // What the analytics vocabulary and the action sender know as the current match state.
  AnalyticsContext::Current().CurrentGameState = []() -> const Tarkamon::GameState* {
    // The instance is looked up on each call instead of capturing this, so the callback, which may
    // outlive this component, does not hold a pointer to it. The state it returns is borrowed and
    // may go with the next UpdateGameState.
    const Game* game = Game::Instance();
    return game ? game->GameState() : nullptr;
  };
}

void Game::Start() {
  engine::StartRoutine(this, [this]() -> engine::Task<void> {
    if (auto* socket = SocketConnection::Instance()) {
      // Connected before the state is asked for, so the answer cannot arrive while nobody listens.
      messages = socket->OnMessage.Connect(this, &Game::OnSocketMessage);
      // Whatever came while the link was down is lost: after a reconnection the match asks for where it stands
      // (the state, or its end when it ended meanwhile).
      reconnected = socket->OnSocketConnected.Connect([this] {
        // The callback cannot await, so the task is detached; the text names it.
        if (!gameEnded) GameServerAction::SyncState().Detach("sync after a reconnection");
      });
    }
    // A state that is already here needs no request. When the await returns, the request has only
    // been handed to the socket, so gameState may still be null below.
    if (!gameState) {
      engine::Task<void> sync = GameServerAction::SyncState();
      co_await sync;
    }
    // Only the exact text "off" skips this; any other value sets the music to 0.1.
    if (engine::settings::Current().GetString("music") != "off") feedback::SetVolume(SoundType::Music, 0.1f);
  });
}

// The match this dispatcher saw is over for the recording too.
void Game::OnDestroy() { record::MatchRecorder::EndMatch(); }

void Game::Update() {
  // Set by UpdateGameState alone, so nothing counts down before the first state has arrived.
  if (!isTimerRunning) return;
  const float dt = engine::Time::DeltaTime();
  remainingGameTime -= dt;
  remainingRoundTime -= dt;
  if (gameEnded) return;
  // The counters themselves may fall below zero: 0.01 s left and a step of 0.016 s give -0.006,
  // raised as 0. The timer is not stopped here, so listeners get 0 again on later frames until a
  // new state arrives.
  OnTimerTick.Raise(std::max(0.0f, remainingGameTime), std::max(0.0f, remainingRoundTime));
}

// --- Subscriptions ---------------------------------------------------------------------------------------------

engine::EventHandle Game::SubscribeToGameState(StateListener listener) {
  // A late subscriber gets the current state at once instead of waiting for the next message. That
  // first call runs before the caller holds the handle, so the listener cannot use it yet.
  auto handle = OnGameStateUpdated.Add(listener);
  if (gameState) listener(*gameState);
  return handle;
}

void Game::UnsubscribeFromGameState(engine::EventHandle handle) { OnGameStateUpdated.Remove(handle); }

// --- Messages ----------------------------------------------------------------------------------------------------

void Game::OnSocketMessage(const std::string& json) {
  // Noted before it is dispatched, so a text that fails to parse is in the recording too.
  record::MatchRecorder::NoteInbound(json);
  try {
    Dispatch(json);
  } catch (const std::exception& e) {
    engine::log::Error("[Socket] Error handling message: {}", e.what());
  } catch (...) {
    engine::log::Error("[Socket] Error handling message: unknown failure");
  }
}

void Game::Dispatch(const std::string& json) {
  // Checked before any parsing, so an oversized text costs no more than this comparison.
  if (json.size() > kMaxStateBytes)
    throw engine::json::JsonError(fmt::format("a text of {} bytes is longer than any message", json.size()));
  // An empty result is no error: the text then takes the general path below, where the routes for
  // states and starts handle it with the same steps.
  if (auto fast = ReadStateMessage(json)) {
    // StartWith leaves the sound to its callers, so both paths to it play it first.
    if (fast->Type == protocol::kGameStarted) feedback::PlaySound("SFX_StartWar_2", 1);
    auto state = std::make_shared<const Tarkamon::GameState>(std::move(fast->State));
    if (fast->Type == protocol::kGameStarted)
      StartWith(std::move(state));
    else
      UpdateGameState(std::move(state));
    return;
  }
  const Json message = engine::json::ParseJson(json);
  if (!message.is_object())
    throw engine::json::JsonError(std::string("expected a JSON object, got ") + message.type_name());
  const std::string type = JsonDeserializer::TypeText(message);
  if (type.empty()) {
    engine::log::Error("Received a message without a 'type' field!");
    return;
  }
  for (const Route& route : kRoutes) {
    if (type == route.type) {
      // The limit counts the whole text, not only its data. The fast path needs no such check,
      // because the limit of both state routes is kMaxStateBytes, already applied at the top.
      if (json.size() > route.maxBytes)
        throw engine::json::JsonError(
            fmt::format("a '{}' message of {} bytes is over its limit of {}", type, json.size(), route.maxBytes));
      (this->*route.handler)(message, type);
      return;
    }
  }
  // An unknown type is only a warning; the dispatcher's state stays as it was.
  engine::log::Warning("[Socket] Received unhandled message type: {}", type);
}

// Every new state passes through here. Order matters: the round is compared while the old state is
// still held, and the new one is in place before subscribers run, so GameState() gives them what
// they were called with. The clocks follow after the event.
void Game::UpdateGameState(std::shared_ptr<const Tarkamon::GameState> newState) {
  // A line at each new round: where a match stands (a resumed one must carry on from there) reads from the log.
  if (gameState && gameState->RoundNumber != newState->RoundNumber) LogClock("round", *newState);
  gameState = newState;  // the local copy keeps the state alive if a subscriber replaces it meanwhile
  OnGameStateUpdated.Raise(*newState);
  // The server's seconds overwrite the local countdown, so drift from summing frame times lasts
  // only until the next state.
  remainingGameTime = static_cast<float>(newState->RemainingGameTime);
  remainingRoundTime = static_cast<float>(newState->RemainingRoundTime);
  // One running clock is enough: 0 s in the match and 12 s in the turn keep Update counting, 0 and
  // 0 halt it.
  isTimerRunning = newState->RemainingGameTime > 0 || newState->RemainingRoundTime > 0;
}

void Game::LogClock(const char* moment, const Tarkamon::GameState& state) {
  engine::log::Info("[Game] {}: round {}, {} s left in the match, {} s in the turn", moment, state.RoundNumber,
                    state.RemainingGameTime, state.RemainingRoundTime);
}

// data: GameState
void Game::OnGameState(const Json& message, const std::string&) {
  // Reached only when ReadStateMessage did not take the text.
  UpdateGameState(std::make_shared<const Tarkamon::GameState>(Required<Tarkamon::GameState>(message)));
}

// data: GameState (CurrentTurn read); also the session's matched player (IsReconnect, IsBot)
void Game::OnGameStartedMessage(const Json& message, const std::string&) {
  feedback::PlaySound("SFX_StartWar_2", 1);
  StartWith(std::make_shared<const Tarkamon::GameState>(Required<Tarkamon::GameState>(message)));
}

// The steps of "game_started" after its sound, once the state is read.
void Game::StartWith(std::shared_ptr<const Tarkamon::GameState> state) {
  LogClock("start", *state);
  // The state goes in before OnGameStarted is raised, so its subscribers already find the new
  // match state.
  UpdateGameState(state);
  started = true;
  // A repeated "game_started" runs the other steps again, but the match start is counted at most
  // once per dispatcher. A reconnect sets the flag without counting, as that match had begun
  // before. Without a session or matched player it counts as a new match against a person.
  if (!startRecorded) {
    startRecorded = true;
    const GameSession* session = GameSession::Instance();
    const MatchedPlayer* opponent = session ? session->MatchedPlayer() : nullptr;
    if (!(opponent && opponent->IsReconnect)) MatchAnalytics::Start(opponent ? opponent->IsBot : false);
  }
  engine::analytics::PrimaryService::Instance().DesignEvent(
      "player_against", engine::analytics::CustomFields{
                            {"player", std::string(IsBotUserId(state->CurrentTurn) ? "bot" : "real_player")}});
  OnGameStarted.Raise(state->CurrentTurn);
  feedback::ShowHoverText(TurnText(state->CurrentTurn));
}

// data: {"current_turn": user id, ...scalars}
void Game::OnTurnChangedMessage(const Json& message, const std::string&) {
  // The held state is not touched: its CurrentTurn keeps the old value until the next full state,
  // so whoever needs the turn in between must take it from the event.
  const auto data = ScalarMap(message);
  const auto it = data.find(protocol::state::kCurrentTurn);
  if (it == data.end())
    throw std::runtime_error(std::string("The given key '") + protocol::state::kCurrentTurn +
                             "' was not present in the dictionary.");
  const std::string turn = it->second;
  MatchAnalytics::Turn(turn);
  OnTurnChanged.Raise(turn);
  feedback::ShowHoverText(TurnText(turn));
  engine::log::Info("[server] Updated turn to: {}", turn);
}

// data: a tile id
void Game::OnOpenedTile(const Json& message, const std::string&) {
  // Only null is refused; 0 goes on as a tile id like any other.
  OnTileQuestionOpened.Raise(Required<std::int32_t>(message));
}

// data: AnswerResult (Correct, CorrectAnswer)
void Game::OnAnswerResult(const Json& message, const std::string&) {
  const AnswerResult result = Required<AnswerResult>(message);
  // Analytics comes before the event: a subscriber that answers again straight away would
  // otherwise replace pendingAnswer before this verdict is counted.
  MatchAnalytics::ReceiveAnswer(result.Correct);
  OnAnswerReceived.Raise(result);
  engine::log::Info("[server] Answer response is: {},correct answer: {}", result.Correct ? "True" : "False",
                    result.CorrectAnswer);
}

// data: RemovedOptionResponse (RemovedIndexes)
void Game::OnRemovedOptions(const Json& message, const std::string&) {
  const RemovedOptionResponse response = Required<RemovedOptionResponse>(message);
  // Told before the event for the same reason, here for pendingReduceOptions.
  MatchAnalytics::ReceiveReduceOptions();
  OnOptionRemoved.Raise(response);
  engine::log::Info("[server] Removed indexes are: [{}]", fmt::join(response.RemovedIndexes, ", "));
}

// data: the hint text
void Game::OnHint(const Json& message, const std::string&) {
  const std::string hint = Required<std::string>(message);
  MatchAnalytics::ReceiveHint();
  OnShowHint.Raise(hint);
}

// data: GameEarndGold (UserID read here; the rest is the tile manager's)
void Game::OnEarnGold(const Json& message, const std::string&) {
  const GameEarndGold gold = Required<GameEarndGold>(message);
  // Raised for either player's gold; the hover text below is for the local player only.
  OnGoldEarned.Raise(gold);
  if (gold.UserID == LocalUserId()) feedback::ShowHoverText("gold_earned");
}

// data: EndGameReward (Score, Xp, RewardRarity); "winner_reward" and "loser_reward" share one flag
void Game::OnReward(const Json& message, const std::string& type) {
  // A second reward, even of the other type, stops here, so no event or analytics follows from it.
  if (rewardRecorded) return;
  rewardRecorded = true;
  // Both reward routes lead to this handler, and the type alone tells a win from a loss.
  const bool isWin = type == protocol::kWinnerReward;
  const EndGameReward reward = Required<EndGameReward>(message);
  OnEndGameRewardReceived.Raise(reward, isWin);
  engine::log::Info("[server] Received {} with Score: {}, XP: {}, Rarity: {}", type, reward.Score, reward.Xp,
                    reward.RewardRarity);
  MatchAnalytics::Progression(isWin ? engine::analytics::ProgressionStatus::Complete
                                    : engine::analytics::ProgressionStatus::Fail);
  ResourceEvent::SendMatchEnd(reward, isWin);
}

// data: GameEndModel (Winners)
void Game::OnGameEnded(const Json& message, const std::string&) {
  engine::log::Info("[server] Game Ended!");
  const GameEndModel model = Required<GameEndModel>(message);
  const std::string me = LocalUserId();
  const char* result = "Lose";
  // More than one winner is a draw whoever they are. For player "a", the winners {"a","b"} give
  // "Draw", {"a"} gives "Win", and {"b"} or an empty list gives "Lose".
  if (model.Winners.size() > 1)
    result = "Draw";
  else if (std::find(model.Winners.begin(), model.Winners.end(), me) != model.Winners.end())
    result = "Win";
  MatchAnalytics::Ending(result);
  // From here on the countdown raises nothing and a reconnection asks for no state: the match is over.
  gameEnded = true;
  // The flag is already set, so a subscriber that causes a reconnection here triggers no sync.
  OnGameEnd.Raise(model);
}

// data: ActionRequestString (ID = sticker id)
void Game::OnStickerSent(const Json& message, const std::string&) {
  const ActionRequestString sticker = Required<ActionRequestString>(message);
  OnStickerReceived.Raise(sticker.ID, true);
}

// data: not read. The refusal answers the last gold action; one the bot driver sent in the bot's name is the bot's
// shortage, not the player's.
void Game::OnNotEnoughCoin(const Json&, const std::string&) {
  // Asked first, because a bot's removal leaves the coin text at the player's own last action;
  // reading on would charge the shortage to that.
  if (GameServerAction::LastCoinActionWasBots()) {
    engine::log::Info("[server] The bot lacks the gold for its last action");
    return;
  }
  MatchAnalytics::RejectGuides();
  feedback::ShowHoverText("not_enough_gold");
  // The action becomes the last part of the event name, such as "GetHint_7", or "Unknown" when the
  // session has had no gold action.
  engine::analytics::PrimaryService::Instance().DesignEvent("Navigation:NoCoinPanel:Reaction:" +
                                                            GameServerAction::LastCoinAction());
  RefuseStickerIfLast();
}

void Game::RefuseStickerIfLast() {
  constexpr std::string_view kStickerAction = "Sticker_";
  const std::string& last = GameServerAction::LastCoinAction();
  // Both tests are needed. The coin text outlives later actions that cost no gold: after
  // SendSticker("12") and AnswerQuestion it is still "Sticker_12", but the last own type is the
  // answer, so a rate limit then refuses no sticker.
  if (GameServerAction::LastOwnActionType() != protocol::kSticker || !last.starts_with(kStickerAction)) return;
  // Cuts the 8 characters of the prefix: "Sticker_12" gives "12".
  const std::string id = last.substr(kStickerAction.size());
  engine::log::Info("[server] Sticker '{}' refused", id);
  OnStickerRefused.Raise(id);
}

// data: not read
void Game::OnInvalidOptionRemove(const Json&, const std::string&) {
  MatchAnalytics::RejectGuides();
  engine::log::Info("[server] Invalid remove options");
}

// data: not read
void Game::OnNotYourTurn(const Json&, const std::string&) { engine::log::Warning("[server] Not your turn!"); }

// data: not read
void Game::OnNoActionsLeft(const Json&, const std::string&) { engine::log::Warning("[server] No action left to do!"); }

// data: not read
void Game::OnActionRateLimited(const Json&, const std::string&) {
  engine::log::Warning("[server] rate limit on last action, need to wait");
  // This refusal names no action, so the check inside decides whether it was a sticker; for other
  // actions the log line is all that happens.
  RefuseStickerIfLast();
}

}  // namespace Tarkamon
