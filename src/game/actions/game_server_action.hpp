// The player's actions on the game server: one static operation per action. Each builds a GameMessage with the
// action's type, payload and sender id and hands it to SocketConnection; sending is fire-and-forget (the server's
// answer arrives later as an ordinary message) and a closed socket drops it silently. Nothing is checked here:
// turns, actions left and gold are the server's business.
//
// Bookkeeping comes first, the message last: the gold-costing actions of the local player set LastCoinAction
// ("ReduceOptions_<tile>", "GetHint_<tile>", "Sticker_<id>"), and the question a request concerns is noted for the
// match analytics (pendingAnswer, pendingReduceOptions, pendingHint). AnswerQuestion and RemoveOptions may act in
// a server bot's name (userid); then "client_id" is the bot's id and no bookkeeping is done. An empty userid
// stands for the local player. The local player's id is TarkamonClient.User.Account.UserId (empty without a user).
// Main loop only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/async/task.hpp"

namespace Tarkamon {

class GameServerAction {
 public:
  // Initially "Unknown".
  static const std::string& LastCoinAction();
  // Whether the latest gold-costing request went out in a server bot's name (a removal the bot driver asked for);
  // a "not_enough_coin" then answers the bot, not the player.
  static bool LastCoinActionWasBots();
  // The type of the latest game action sent in the local player's name ("" before any; "ready" and the search
  // messages do not count): a refusal that names no action ("action_rate_limited") answers it.
  static const std::string& LastOwnActionType();

  static void Ready();
  static void FindMatch();
  static void CancelFindMatch();
  // Ends when "sync_state" has been handed to the socket, or at once when it is not open.
  static engine::Task<void> SyncState();
  static void AnswerQuestion(std::int32_t tileID, const std::string& selectedOption, const std::string& userid = "");
  static void SkipQuestion(std::int32_t tileID);
  static void RemoveOptions(std::int32_t tileID, const std::string& userid = "");
  // Always in the local player's name, also when the bot driver opens a tile.
  static void OpenedQuestion(std::int32_t tileID);
  static void ShowHint(std::int32_t tileID);
  static void SendSticker(const std::string& stickerID);

  // Back to "Unknown" in the current session (tests).
  static void ResetLastCoinAction();

 private:
  struct CoinSlot {
    std::string value = "Unknown";
    bool byBot = false;
  };
  static CoinSlot& coinSlot();  // a part of the current session
  static std::string& lastCoinAction() { return coinSlot().value; }
};

}  // namespace Tarkamon
