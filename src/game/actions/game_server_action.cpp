/*
 * Builds the requests of the player and the bot driver as GameMessages and passes them to the
 * socket. An operation writes its notes first; Send then stores the type of a local game action,
 * adds the text to the match recording and sends it. SyncState goes round Send, because it is
 * awaited, and so never becomes the last own action. The coin slot and the last own type live in
 * the session parts, where Game reads them when a refusal arrives that does not say what it
 * refuses.
 */
#include "game/actions/game_server_action.hpp"

#include <optional>
#include <utility>

#include "engine/core/session_parts.hpp"
#include "engine/json/record_io.hpp"
#include "game/record/match_recorder.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "protocol/wire/action_requests.hpp"
#include "protocol/wire/game_message.hpp"
#include "protocol/wire/game_state.hpp"
#include "protocol/wire/protocol.hpp"
#include "services/analytics/analytics_context.hpp"
#include "services/analytics/match_analytics.hpp"

namespace Tarkamon {
namespace {

std::string OwnId() {
  const auto& user = TarkamonClient::User();
  return user ? user->Account.UserId : std::string();
}

// Without a user OwnId is empty, so a bot's id still counts as foreign.
bool IsOwn(const std::string& userid) { return userid.empty() || userid == OwnId(); }

// The question of the first tile of the current state whose Id is tileID; nullopt without one. The current state
// is the match dispatcher's, published through the analytics context while a match scene runs.
std::optional<Question> QuestionOf(std::int32_t tileID) {
  // The next state message can replace this state, so the question is copied out rather than
  // pointed to.
  const GameState* state = AnalyticsContext::State();
  if (!state) return std::nullopt;
  for (const auto& tile : state->Tiles)
    if (tile.Id == tileID) return tile.Question;
  return std::nullopt;
}

// What reaches an open socket is also the match recording's.
void Note(const SocketConnection& socket, const GameMessage& message) {
  if (socket.IsConnectedToSocket()) record::MatchRecorder::NoteOutbound(engine::json::Dump(message));
}

// A part of the current session: the type of the latest message in the local player's name.
struct LastOwnAction {
  std::string type;
};

// The type is stored before the socket is looked up, so it changes even when nothing can be sent.
// A message under a bot's id leaves it alone.
void Send(const GameMessage& message) {
  // Only the game actions, which the server may refuse; "ready" and the search messages are not answered so.
  const bool gameAction = message.Type != protocol::kReady && message.Type != protocol::kFindMatch &&
                          message.Type != protocol::kCancelSearch;
  if (gameAction && message.ClientID == OwnId())
    engine::SessionParts::Current().Get<LastOwnAction>().type = message.Type;
  if (auto* socket = SocketConnection::Instance()) {
    Note(*socket, message);
    socket->SendWebSocketMessage(message);
  }
}

GameMessage Message(const char* type, engine::json::Raw data, std::string clientId) {
  return GameMessage(type, std::move(data), std::move(clientId));
}

}  // namespace

GameServerAction::CoinSlot& GameServerAction::coinSlot() { return engine::SessionParts::Current().Get<CoinSlot>(); }

const std::string& GameServerAction::LastCoinAction() { return lastCoinAction(); }

bool GameServerAction::LastCoinActionWasBots() { return coinSlot().byBot; }

const std::string& GameServerAction::LastOwnActionType() {
  return engine::SessionParts::Current().Get<LastOwnAction>().type;
}

void GameServerAction::ResetLastCoinAction() { coinSlot() = CoinSlot{}; }

void GameServerAction::Ready() { Send(Message(protocol::kReady, engine::json::Raw::Null(), OwnId())); }

void GameServerAction::FindMatch() { Send(Message(protocol::kFindMatch, engine::json::Raw::Null(), OwnId())); }

void GameServerAction::CancelFindMatch() { Send(Message(protocol::kCancelSearch, engine::json::Raw::Null(), OwnId())); }

// The message is a local of the coroutine, so it lives until the awaited send has finished.
engine::Task<void> GameServerAction::SyncState() {
  GameMessage message = Message(protocol::kSyncState, engine::json::Raw::Null(), OwnId());
  if (auto* socket = SocketConnection::Instance()) {
    Note(*socket, message);
    engine::Task<void> sending = socket->SendWebSocketMessageTask(message);
    co_await sending;
  }
}

void GameServerAction::AnswerQuestion(std::int32_t tileID, const std::string& selectedOption,
                                      const std::string& userid) {
  // A tile the state does not hold stores nullopt, which also clears the question of an earlier
  // answer.
  if (IsOwn(userid)) MatchAnalytics::pendingAnswer() = QuestionOf(tileID);
  Send(Message(protocol::kAnswerQuestion, engine::json::ToRaw(AnswerQuestionRequest{tileID, selectedOption}),
               userid.empty() ? OwnId() : userid));
}

// A skip is an answer request with an empty option; pendingAnswer is left as it was.
void GameServerAction::SkipQuestion(std::int32_t tileID) {
  Send(Message(protocol::kSkipQuestion, engine::json::ToRaw(AnswerQuestionRequest{tileID, ""}), OwnId()));
}

void GameServerAction::RemoveOptions(std::int32_t tileID, const std::string& userid) {
  // The flag is set for both senders, the text only for the local player: after ShowHint(7) a
  // bot's removal leaves "GetHint_7" with byBot true, so a reader must check the flag first.
  coinSlot().byBot = !IsOwn(userid);
  if (IsOwn(userid)) {
    lastCoinAction() = "ReduceOptions_" + std::to_string(tileID);
    MatchAnalytics::pendingReduceOptions() = QuestionOf(tileID);
  }
  Send(Message(protocol::kRemoveOption, engine::json::ToRaw(ActionRequest{tileID}), userid.empty() ? OwnId() : userid));
}

void GameServerAction::OpenedQuestion(std::int32_t tileID) {
  Send(Message(protocol::kOpenQuestion, engine::json::ToRaw(ActionRequest{tileID}), OwnId()));
}

void GameServerAction::ShowHint(std::int32_t tileID) {
  coinSlot() = {"GetHint_" + std::to_string(tileID), false};
  MatchAnalytics::pendingHint() = QuestionOf(tileID);
  Send(Message(protocol::kShowHint, engine::json::ToRaw(ActionRequest{tileID}), OwnId()));
}

void GameServerAction::SendSticker(const std::string& stickerID) {
  // Game::RefuseStickerIfLast cuts this prefix off to get the id back, so the two spellings must
  // stay the same.
  coinSlot() = {"Sticker_" + stickerID, false};
  Send(Message(protocol::kSticker, engine::json::ToRaw(ActionRequestString{stickerID}), OwnId()));
}

}  // namespace Tarkamon
