// The players' actions and their verdicts: who may act, attacks, answers and their scoring, hints, removed options
// and stickers.
#include <algorithm>
#include <optional>

#include "engine/json/record_io.hpp"
#include "engine/log/log.hpp"
#include "protocol/wire/action_requests.hpp"
#include "protocol/wire/protocol.hpp"
#include "server/match/match.hpp"
#include "server/match/messages.hpp"
#include "server/match/text_for_log.hpp"

namespace tarkamon::server::match {
namespace {

namespace protocol = Tarkamon::protocol;

// The payload of an action: an object with an "id" member of the record's kind, or nullopt (logged).
template <class T>
std::optional<T> ReadAction(const engine::json::Raw& data, std::string_view type, const std::string& user) {
  if (!data.HasValue() || !data.Json().is_object() || !data.Json().contains("id")) {
    engine::log::Warning("[match] user {}: '{}' without an object with an \"id\" ignored", user, type);
    return std::nullopt;
  }
  try {
    return engine::json::FromRaw<T>(data);
  } catch (const std::exception& e) {
    engine::log::Warning("[match] user {}: '{}' with malformed data ignored ({})", user, type, MaskedForLog(e.what()));
    return std::nullopt;
  }
}

}  // namespace

int Match::ResolveActor(int sender, std::string_view type, const std::string& clientId) const {
  int bot = BotSide();
  if (clientId == sides[sender].UserId) {
    // The bot driver opens the bot's tiles under the human's own id.
    if (type == protocol::kOpenQuestion && bot >= 0 && current == bot && phase == Phase::Running) return bot;
    return sender;
  }
  if (bot >= 0 && bot != sender && clientId == sides[bot].UserId &&
      (type == protocol::kAnswerQuestion || type == protocol::kRemoveOption || type == protocol::kOpenQuestion))
    return bot;
  return -1;
}

void Match::Act(int sender, std::string_view type, const std::string& clientId, const engine::json::Raw& data) {
  const std::string& user = sides[sender].UserId;
  if (phase == Phase::Ended) {
    engine::log::Debug("[match] user {}: '{}' after the end of match {} ignored", user, type, id);
    return;
  }
  int actor = ResolveActor(sender, type, clientId);
  if (actor < 0) {
    // The id itself is not logged: a confused client may put a secret there.
    engine::log::Warning("[match] user {}: '{}' in a name that is not the sender's refused (match {})", user, type, id);
    return Refuse(sender, protocol::kNotYourTurn);
  }
  if (type == protocol::kSticker) {
    if (phase != Phase::Running) return;
    return Sticker(sender, data);
  }
  if (phase != Phase::Running || actor != current) {
    engine::log::Info("[match] user {}: '{}' out of turn refused (match {})", user, type, id);
    return Refuse(sender, protocol::kNotYourTurn);
  }
  if (actor == BotSide() && botDriven) {
    engine::log::Info("[match] user {}: '{}' for the bot ignored: the server plays this bot turn (match {})", user,
                      type, id);
    return;
  }
  if (Now() - sides[actor].LastActionAt < context.Settings.ActionIntervalSeconds) {
    engine::log::Info("[match] user {}: '{}' too soon after the last action refused", user, type);
    return Refuse(sender, protocol::kActionRateLimited);
  }
  if (type == protocol::kOpenQuestion) return Open(sender, actor, data);
  if (type == protocol::kAnswerQuestion) return Answer(sender, actor, data);
  if (type == protocol::kSkipQuestion) return Skip(sender, actor, data);
  if (type == protocol::kShowHint) return Hint(sender, actor, data);
  if (type == protocol::kRemoveOption) return RemoveOptions(sender, actor, data);
  engine::log::Warning("[match] user {}: action {} is not a game action", user, MaskedForLog(type));
}

void Match::Open(int sender, int actor, const engine::json::Raw& data) {
  const std::string& user = sides[sender].UserId;
  auto request = ReadAction<Tarkamon::ActionRequest>(data, protocol::kOpenQuestion, user);
  if (!request) return;
  OpenTile(sender, actor, request->ID);
}

void Match::OpenTile(int sender, int actor, std::int32_t tile) {
  const std::string& user = sides[sender].UserId;
  if (ValidTile(tile) && tile == openTile) {
    sides[actor].LastActionAt = Now();
    return Broadcast(messages::Number(protocol::kOpenedTile, tile));
  }
  if (actionsLeft <= 0) return Refuse(sender, protocol::kNoActionsLeft);
  if (!ValidTile(tile)) {
    engine::log::Warning("[match] user {}: 'open_question' for tile {}, which the map {} does not have", user, tile,
                         map.Id());
    return;
  }
  if (Owns(actor, tile)) {
    engine::log::Warning("[match] user {}: 'open_question' for tile {}, which {} owns already, ignored", user, tile,
                         sides[actor].UserId);
    return;
  }
  if (!map.Reaches([&](std::int32_t t) { return Owns(actor, t); }, tile)) {
    engine::log::Warning("[match] user {}: 'open_question' for tile {}, out of the attack reach of {}, ignored", user,
                         tile, sides[actor].UserId);
    return;
  }
  sides[actor].LastActionAt = Now();
  --actionsLeft;
  openTile = tile;
  lastOpened = tile;
  if (!sides[actor].IsBot) MarkMet(actor, tiles[tile].Question);
  Broadcast(messages::Number(protocol::kOpenedTile, tile));
}

void Match::Answer(int sender, int actor, const engine::json::Raw& data) {
  const std::string& user = sides[sender].UserId;
  auto request = ReadAction<Tarkamon::AnswerQuestionRequest>(data, protocol::kAnswerQuestion, user);
  if (!request) return;
  AnswerTile(sender, actor, request->ID, request->SelectedOption);
}

void Match::AnswerTile(int sender, int actor, std::int32_t tile, const std::string& option) {
  const std::string& user = sides[sender].UserId;
  if (tile != openTile || tile < 0) {
    engine::log::Warning("[match] user {}: 'answer_question' for tile {}, whose question is not open, ignored", user,
                         tile);
    return;
  }
  TileSlot& slot = tiles[tile];
  auto shown = std::find(slot.Wire.Options.begin(), slot.Wire.Options.end(), option);
  if (shown == slot.Wire.Options.end()) {
    engine::log::Warning("[match] user {}: 'answer_question' for tile {} names no option of its question, ignored",
                         user, tile);
    return;
  }
  const auto& question = context.Bank[slot.Question];
  bool correct = slot.Order[shown - slot.Wire.Options.begin()] == question.Answer;
  Side& side = sides[actor];
  side.LastActionAt = Now();
  openTile = -1;
  if (correct)
    side.Score += context.Settings.PointsPerLevel * question.Difficulty;
  else
    side.Score = std::max(0, side.Score - context.Settings.PenaltyPerLevel * question.Difficulty);

  std::optional<Tarkamon::GameEarndGold> earned;
  if (correct) {
    slot.Owner = side.UserId;
    if (slot.Gold > 0) {
      earned = Tarkamon::GameEarndGold{tile, side.UserId, slot.Gold};
      side.Coins += slot.Gold;
      slot.Gold = 0;
    }
  }
  Tarkamon::AnswerResult verdict{correct, question.Options[question.Answer]};
  engine::log::Info("[match] {}: {} answered tile {} {}", id, side.UserId, tile, correct ? "right" : "wrong");
  PlaceQuestion(tile);
  Broadcast(messages::Answer(verdict));
  if (earned) Broadcast(messages::Gold(*earned));
  AfterAttack();
}

void Match::Skip(int sender, int actor, const engine::json::Raw& data) {
  const std::string& user = sides[sender].UserId;
  auto request = ReadAction<Tarkamon::AnswerQuestionRequest>(data, protocol::kSkipQuestion, user);
  if (!request) return;
  if (request->ID != openTile || openTile < 0) {
    engine::log::Warning("[match] user {}: 'skip_question' for tile {}, whose question is not open, ignored", user,
                         request->ID);
    return;
  }
  sides[actor].LastActionAt = Now();
  openTile = -1;
  AfterAttack();
}

void Match::Hint(int sender, int actor, const engine::json::Raw& data) {
  const std::string& user = sides[sender].UserId;
  auto request = ReadAction<Tarkamon::ActionRequest>(data, protocol::kShowHint, user);
  if (!request) return;
  if (request->ID != openTile || openTile < 0) {
    engine::log::Warning("[match] user {}: 'show_hint' for tile {}, whose question is not open, ignored", user,
                         request->ID);
    return;
  }
  TileSlot& slot = tiles[openTile];
  Side& side = sides[actor];
  if (!slot.HintShown) {
    if (side.Coins < context.Settings.HintCost) return Refuse(sender, protocol::kNotEnoughCoin);
    side.Coins -= context.Settings.HintCost;
    slot.HintShown = true;
  }
  side.LastActionAt = Now();
  SendTo(sender, messages::Text(protocol::kHint, context.Bank[slot.Question].Hint));
}

void Match::RemoveOptions(int sender, int actor, const engine::json::Raw& data) {
  const std::string& user = sides[sender].UserId;
  auto request = ReadAction<Tarkamon::ActionRequest>(data, protocol::kRemoveOption, user);
  if (!request) return;
  if (request->ID != openTile || openTile < 0 || tiles[openTile].OptionsRemoved) {
    engine::log::Info("[match] user {}: 'remove_option' for tile {} refused", user, request->ID);
    return Refuse(sender, protocol::kInvalidOptionRemove);
  }
  Side& side = sides[actor];
  if (side.Coins < context.Settings.RemoveOptionsCost) return Refuse(sender, protocol::kNotEnoughCoin);
  TileSlot& slot = tiles[openTile];
  const auto& question = context.Bank[slot.Question];
  std::vector<std::int32_t> wrong;
  for (std::int32_t k = 0; k < 4; ++k)
    if (slot.Order[k] != question.Answer) wrong.push_back(k);
  // Keep two of the three wrong positions, in ascending order.
  wrong.erase(wrong.begin() + context.Random.Uniform(static_cast<std::uint32_t>(wrong.size())));
  side.Coins -= context.Settings.RemoveOptionsCost;
  side.LastActionAt = Now();
  slot.OptionsRemoved = true;
  SendTo(sender, messages::Removed(wrong));
}

void Match::Sticker(int sender, const engine::json::Raw& data) {
  Side& side = sides[sender];
  auto request = ReadAction<Tarkamon::ActionRequestString>(data, protocol::kSticker, side.UserId);
  if (!request) return;
  const auto* item = context.Items.FindItem(request->ID);
  const bool owned = item && item->Category == "sticker" && side.Stickers.count(request->ID);
  if (!owned && !IsTextSticker(request->ID)) {
    engine::log::Warning("[match] user {}: 'sticker' with a sticker the player does not own ignored", side.UserId);
    return;
  }
  if (Now() - side.LastActionAt < context.Settings.ActionIntervalSeconds)
    return Refuse(sender, protocol::kActionRateLimited);
  if (side.Coins < context.Settings.StickerCost) return Refuse(sender, protocol::kNotEnoughCoin);
  side.Coins -= context.Settings.StickerCost;
  side.LastActionAt = Now();
  SendTo(1 - sender, messages::Sticker(request->ID));
}
}  // namespace tarkamon::server::match
