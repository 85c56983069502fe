#include "server/match/match.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <tuple>

#include "engine/json/record_io.hpp"
#include "engine/log/log.hpp"
#include "protocol/wire/action_requests.hpp"
#include "protocol/wire/protocol.hpp"
#include "protocol/wire/wire_text.hpp"
#include "server/match/messages.hpp"
#include "server/match/text_for_log.hpp"

namespace tarkamon::server::match {
namespace {

std::int32_t SecondsLeft(double deadline, double now) {
  return static_cast<std::int32_t>(std::max(0L, std::lround(deadline - now)));
}

// The pieces of StateFrame's text, put together from the protocol's names: the envelope, then GameState's members in
// the order the record declares them (its text must equal the record writer's byte for byte).
namespace protocol = Tarkamon::protocol;
using Tarkamon::wire_text::Key;
using Tarkamon::wire_text::Text;
constexpr auto kTypeKey = Key('{', protocol::kType);
constexpr auto kDataAndRoundNumberKey = Key(',', protocol::kData) + Key('{', protocol::state::kRoundNumber);
constexpr auto kMaxTurnActionsKey = Key(',', protocol::state::kMaxTurnActions);
constexpr auto kMaxTimePerTurnKey = Key(',', protocol::state::kMaxTimePerTurn);
constexpr auto kTurnActionsLeftKey = Key(',', protocol::state::kTurnActionsLeft);
constexpr auto kCurrentTurnKey = Key(',', protocol::state::kCurrentTurn);
constexpr auto kRemainingRoundTimeKey = Key(',', protocol::state::kRemainingRoundTime);
constexpr auto kRemainingGameTimeKey = Key(',', protocol::state::kRemainingGameTime);
constexpr auto kLastOpenedTileIdKey = Key(',', protocol::state::kLastOpenedTileId);
constexpr auto kTilesKey = Key(',', protocol::state::kTiles) + "[";
constexpr auto kTileIdKey = Key('{', protocol::tile::kId);
constexpr auto kTileQuestionKey = Key(',', protocol::tile::kQuestion);
constexpr auto kTilePlayerIdKey = Key(',', protocol::tile::kPlayerId);
constexpr auto kTileGoldKey = Key(',', protocol::tile::kGold);
constexpr auto kScoresKey = Text("]") + Key(',', protocol::state::kScores);
constexpr auto kMapIdKey = Key(',', protocol::state::kMapId);
constexpr auto kCoinsKey = Key(',', protocol::state::kCoins);
// A member added to GameState or Tile must be written by StateFrame too.
static_assert(std::tuple_size_v<decltype(Tarkamon::GameState::JsonFields())> == 12 &&
                  std::size(protocol::state::kFields) == 12,
              "StateFrame writes twelve GameState members");
static_assert(std::tuple_size_v<decltype(Tarkamon::Tile::JsonFields())> == 4 && std::size(protocol::tile::kFields) == 4,
              "StateFrame writes four Tile members");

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

Match::Match(const MatchContext& c, std::uint64_t matchId, const maps::GameMap& m, Side a, Side b, int first)
    : context(c), id(matchId), map(m), sides{std::move(a), std::move(b)}, firstTurn(first & 1), current(first & 1) {
  if (context.Bank.Size() <= map.Size())
    throw std::logic_error("the question bank must hold more questions than the map has tiles");
  onBoard.assign(context.Bank.Size(), false);
  tiles.resize(map.Size());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    tiles[i].Gold = map.Tiles()[i].Gold;
    PlaceQuestion(static_cast<std::int32_t>(i));
  }
  for (int s = 0; s < 2; ++s) {
    tiles[map.Castles()[s]].Owner = sides[s].UserId;
    tiles[map.Castles()[s]].Gold = 0;
    sides[s].Coins = context.Settings.StartingCoins;
    sides[s].Score = 0;
    if (sides[s].IsBot) sides[s].Ready = true;
  }
  actionsLeft = context.Settings.MaxTurnActions;
  readyDeadline = Now() + context.Settings.ReadyTimeoutSeconds;
  for (int s = 0; s < 2; ++s) quotedIds[s] = engine::json::Dump(sides[s].UserId);
  quotedMap = engine::json::Dump(map.Id());
}

int Match::SideOf(std::string_view userId) const {
  for (int s = 0; s < 2; ++s)
    if (sides[s].UserId == userId) return s;
  return -1;
}

int Match::BotSide() const {
  for (int s = 0; s < 2; ++s)
    if (sides[s].IsBot) return s;
  return -1;
}

// --- Questions -----------------------------------------------------------------------------------------------

std::size_t Match::DrawQuestion() {
  for (;;) {
    if (deck.empty()) {
      for (std::size_t i = 0; i < onBoard.size(); ++i)
        if (!onBoard[i]) deck.push_back(i);
      if (deck.empty()) throw std::logic_error("no question left to place");
      for (std::size_t i = deck.size() - 1; i > 0; --i)
        std::swap(deck[i], deck[context.Random.Uniform(static_cast<std::uint32_t>(i + 1))]);
    }
    std::size_t q = deck.back();
    deck.pop_back();
    if (!onBoard[q]) return q;
  }
}

void Match::PlaceQuestion(std::int32_t tile) {
  std::size_t next = DrawQuestion();
  std::array<std::int32_t, 4> order{0, 1, 2, 3};
  for (std::size_t i = 3; i > 0; --i)
    std::swap(order[i], order[context.Random.Uniform(static_cast<std::uint32_t>(i + 1))]);
  SetQuestion(tile, next, order);
}

void Match::SetQuestion(std::int32_t tile, std::size_t next, const std::array<std::int32_t, 4>& order) {
  TileSlot& slot = tiles[tile];
  bool had = !slot.Wire.Options.empty();
  if (had) onBoard[slot.Question] = false;
  onBoard[next] = true;
  slot.Question = next;
  slot.Order = order;
  const auto& q = context.Bank[next];
  slot.Wire.Id = q.Id;
  slot.Wire.Text = q.Text;
  slot.Wire.Topic = q.Topic;
  slot.Wire.DifficultyLevel = q.Difficulty;
  slot.Wire.Options.clear();
  for (auto k : slot.Order) slot.Wire.Options.push_back(q.Options[k]);
  slot.WireJson = engine::json::Dump(slot.Wire);
  slot.OptionsRemoved = false;
  slot.HintShown = false;
}

const std::string& Match::CorrectOption(std::int32_t tile) const {
  const auto& q = context.Bank[tiles.at(tile).Question];
  return q.Options[q.Answer];
}

// --- Sending -------------------------------------------------------------------------------------------------

void Match::SendTo(int side, const Frame& frame) {
  if (!sides[side].IsBot) context.Out.Send(sides[side].UserId, frame);
}

void Match::Broadcast(const Frame& frame) {
  SendTo(0, frame);
  SendTo(1, frame);
}

void Match::Refuse(int sender, std::string_view type) { SendTo(sender, messages::Empty(type)); }

Tarkamon::GameState Match::Snapshot() const {
  double now = Now();
  Tarkamon::GameState s;
  s.RoundNumber = round;
  s.MaxTurnActions = context.Settings.MaxTurnActions;
  s.MaxTimePerTurn = context.Settings.TurnSeconds;
  s.TurnActionsLeft = actionsLeft;
  s.CurrentTurn = sides[current].UserId;
  switch (phase) {
    case Phase::WaitingReady:
      s.RemainingRoundTime = context.Settings.TurnSeconds;
      s.RemainingGameTime = context.Settings.MatchSeconds;
      break;
    case Phase::Running:
      s.RemainingRoundTime = SecondsLeft(std::min(turnDeadline, gameDeadline), now);
      s.RemainingGameTime = SecondsLeft(gameDeadline, now);
      break;
    case Phase::Ended:
      s.RemainingRoundTime = 0;
      s.RemainingGameTime = SecondsLeft(gameDeadline, now);
      break;
  }
  s.LastOpenedTileID = lastOpened;
  s.Tiles.reserve(tiles.size());
  for (std::size_t i = 0; i < tiles.size(); ++i)
    s.Tiles.push_back(Tarkamon::Tile{static_cast<std::int32_t>(i), tiles[i].Wire, tiles[i].Owner, tiles[i].Gold});
  s.Scores.emplace();
  s.Coins.emplace();
  for (const auto& side : sides) {
    (*s.Scores)[side.UserId] = side.Score;
    (*s.Coins)[side.UserId] = side.Coins;
  }
  s.MapID = map.Id();
  return s;
}

Frame Match::StateFrame(std::string_view type) const {
  // The members in the order GameState declares them; maps of user ids in key order, as std::map writes them.
  double now = Now();
  std::int32_t roundTime = 0, gameTime = 0;
  switch (phase) {
    case Phase::WaitingReady:
      roundTime = context.Settings.TurnSeconds;
      gameTime = context.Settings.MatchSeconds;
      break;
    case Phase::Running:
      roundTime = SecondsLeft(std::min(turnDeadline, gameDeadline), now);
      gameTime = SecondsLeft(gameDeadline, now);
      break;
    case Phase::Ended:
      gameTime = SecondsLeft(gameDeadline, now);
      break;
  }
  std::size_t size = 512;
  for (const auto& t : tiles) size += t.WireJson.size() + 96;
  std::string out;
  out.reserve(size);
  out += kTypeKey.View();
  out += engine::json::Dump(std::string(type));
  out += kDataAndRoundNumberKey.View();
  out += std::to_string(round);
  out += kMaxTurnActionsKey.View();
  out += std::to_string(context.Settings.MaxTurnActions);
  out += kMaxTimePerTurnKey.View();
  out += std::to_string(context.Settings.TurnSeconds);
  out += kTurnActionsLeftKey.View();
  out += std::to_string(actionsLeft);
  out += kCurrentTurnKey.View();
  out += quotedIds[current];
  out += kRemainingRoundTimeKey.View();
  out += std::to_string(roundTime);
  out += kRemainingGameTimeKey.View();
  out += std::to_string(gameTime);
  out += kLastOpenedTileIdKey.View();
  out += std::to_string(lastOpened);
  out += kTilesKey.View();
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const TileSlot& t = tiles[i];
    if (i) out += ',';
    out += kTileIdKey.View();
    out += std::to_string(i);
    out += kTileQuestionKey.View();
    out += t.WireJson;
    out += kTilePlayerIdKey.View();
    int owner = t.Owner.empty() ? -1 : t.Owner == sides[0].UserId ? 0 : 1;
    out += owner < 0 ? std::string(R"("")") : quotedIds[owner];
    out += kTileGoldKey.View();
    out += std::to_string(t.Gold);
    out += '}';
  }
  int low = sides[0].UserId < sides[1].UserId ? 0 : 1;
  auto pair = [&](std::int32_t first, std::int32_t second) {
    out += '{';
    out += quotedIds[low];
    out += ':';
    out += std::to_string(first);
    out += ',';
    out += quotedIds[1 - low];
    out += ':';
    out += std::to_string(second);
    out += '}';
  };
  out += kScoresKey.View();
  pair(sides[low].Score, sides[1 - low].Score);
  out += kMapIdKey.View();
  out += quotedMap;
  out += kCoinsKey.View();
  pair(sides[low].Coins, sides[1 - low].Coins);
  out += "}}";
  return std::make_shared<const std::string>(std::move(out));
}

// --- Start, turns and end ------------------------------------------------------------------------------------

void Match::Ready(int side) {
  if (phase == Phase::Ended) return;
  sides[side].Ready = true;
  if (phase == Phase::Running) {
    // A player coming back (or late from the intro) gets the start again, with the state as it is now.
    SendTo(side, StateFrame(protocol::kGameStarted));
    return;
  }
  if (sides[0].Ready && sides[1].Ready) Start();
}

void Match::SyncState(int side) { SendTo(side, StateFrame(protocol::kGameState)); }

void Match::Start() {
  double now = Now();
  phase = Phase::Running;
  if (resumed) {
    gameDeadline = now + resumed->GameLeft;
    current = resumed->Current;
    round = resumed->Round;
    resumed.reset();
  } else {
    gameDeadline = now + context.Settings.MatchSeconds;
    current = firstTurn;
    round = 1;
  }
  turnDeadline = now + context.Settings.TurnSeconds;
  actionsLeft = context.Settings.MaxTurnActions;
  engine::log::Info("[match] {} {} on {}: {} against {}, {} to move", id, wasResumed ? "resumed" : "started", map.Id(),
                    sides[0].UserId, sides[1].UserId, sides[current].UserId);
  Broadcast(StateFrame(protocol::kGameStarted));
  // The client's bot driver moves only when a turn is announced.
  if (sides[current].IsBot) Broadcast(messages::TurnChanged(sides[current].UserId));
  BeginTurn();
}

void Match::BeginTurn() {
  botTurnStart = Now();
  botMovedByClient = false;
  botDriven = false;
  botStep = BotStep::Done;
  botOptions.clear();
  if (OnCheckpoint) OnCheckpoint(*this);
}

void Match::NextTurn() {
  current = 1 - current;
  if (current == firstTurn) ++round;
  actionsLeft = context.Settings.MaxTurnActions;
  openTile = -1;
  turnDeadline = Now() + context.Settings.TurnSeconds;
  Broadcast(StateFrame(protocol::kGameState));
  Broadcast(messages::TurnChanged(sides[current].UserId));
  BeginTurn();
}

std::int32_t Match::TileCount(int side) const {
  std::int32_t n = 0;
  for (const auto& t : tiles)
    if (t.Owner == sides[side].UserId) ++n;
  return n;
}

void Match::AfterAttack() {
  bool allOwned = std::all_of(tiles.begin(), tiles.end(), [](const TileSlot& t) { return !t.Owner.empty(); });
  if (allOwned || TileCount(0) == 0 || TileCount(1) == 0) return End();
  if (actionsLeft <= 0 && openTile < 0) return NextTurn();
  Broadcast(StateFrame(protocol::kGameState));
}

void Match::Tick() {
  double now = Now();
  if (phase == Phase::WaitingReady) {
    if (now >= readyDeadline) {
      bool anyoneBack = false;
      for (const auto& side : sides) anyoneBack = anyoneBack || (!side.IsBot && side.Ready);
      if (resumed && !anyoneBack) {
        engine::log::Info("[match] {}: nobody came back to the resumed match in time; it is given up", id);
        phase = Phase::Ended;
        if (OnAbandoned) OnAbandoned(*this);
        return;
      }
      engine::log::Info("[match] {}: not everyone was ready in time, starting", id);
      Start();
    }
  } else if (phase == Phase::Running) {
    if (now >= gameDeadline)
      End();
    else if (now >= turnDeadline)
      NextTurn();
    else
      DriveBot();
  }
}

void Match::End() {
  phase = Phase::Ended;
  openTile = -1;
  Tarkamon::GameEndModel model;
  std::int32_t tiles0 = TileCount(0), tiles1 = TileCount(1);
  int winner = -1;
  if (tiles0 == 0 || tiles1 == 0)
    winner = tiles0 == 0 ? 1 : 0;
  else if (sides[0].Score != sides[1].Score)
    winner = sides[0].Score > sides[1].Score ? 0 : 1;
  else if (tiles0 != tiles1)
    winner = tiles0 > tiles1 ? 0 : 1;
  if (winner < 0) {
    model.Winners = {sides[0].UserId, sides[1].UserId};
  } else {
    model.Winners = {sides[winner].UserId};
    model.Losers = {sides[1 - winner].UserId};
  }
  result = model;
  engine::log::Info("[match] {} ended: scores {}-{}, tiles {}-{}, {}", id, sides[0].Score, sides[1].Score, tiles0,
                    tiles1, winner < 0 ? std::string("a draw") : sides[winner].UserId + " won");
  Broadcast(StateFrame(protocol::kGameState));
  if (OnEnded) OnEnded(*this);
}

void Match::SendEnd(const std::vector<std::pair<std::string, Tarkamon::EndGameReward>>& rewards) {
  if (!result) return;
  for (const auto& [user, reward] : rewards) {
    int side = SideOf(user);
    if (side < 0) continue;
    bool won = std::find(result->Winners.begin(), result->Winners.end(), user) != result->Winners.end();
    SendTo(side, messages::Reward(won ? protocol::kWinnerReward : protocol::kLoserReward, reward));
  }
  Broadcast(messages::Ended(*result));
}

// --- Actions -------------------------------------------------------------------------------------------------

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
  if (actor == BotSide()) {
    if (botDriven) {
      engine::log::Info("[match] user {}: '{}' for the bot ignored: the server plays this bot turn (match {})", user,
                        type, id);
      return;
    }
    botMovedByClient = true;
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
  if (!item || item->Category != "sticker" || !side.Stickers.count(request->ID)) {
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

// --- The server's bot ----------------------------------------------------------------------------------------

void Match::DriveBot() {
  int bot = BotSide();
  if (bot < 0 || current != bot || phase != Phase::Running) return;
  double now = Now();
  if (!botDriven) {
    if (botMovedByClient || now - botTurnStart < context.Settings.BotTakeoverSeconds) return;
    botDriven = true;
    botStep = BotStep::Open;
    botDue = now;
    engine::log::Info("[match] {}: no bot action came from the client; the server plays the bot's turn", id);
  }
  const int human = 1 - bot;
  while (phase == Phase::Running && current == bot && botStep != BotStep::Done && now >= botDue) {
    switch (botStep) {
      case BotStep::Open: {
        std::vector<std::int32_t> reach;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
          auto tile = static_cast<std::int32_t>(t);
          if (!Owns(bot, tile) && map.Reaches([&](std::int32_t i) { return Owns(bot, i); }, tile))
            reach.push_back(tile);
        }
        if (actionsLeft <= 0 || reach.empty()) {
          botStep = BotStep::Done;
          break;
        }
        auto tile = reach[context.Random.Uniform(static_cast<std::uint32_t>(reach.size()))];
        OpenTile(human, bot, tile);
        botStep = openTile == tile ? BotStep::Remove : BotStep::Done;
        botDue = now + 1;
        break;
      }
      case BotStep::Remove: {
        if (openTile < 0) {
          botStep = BotStep::Done;
          break;
        }
        TileSlot& slot = tiles[openTile];
        botOptions = slot.Wire.Options;
        Side& side = sides[bot];
        if (!slot.OptionsRemoved && side.Coins >= context.Settings.RemoveOptionsCost) {
          const auto& question = context.Bank[slot.Question];
          std::vector<std::int32_t> wrong;
          for (std::int32_t k = 0; k < 4; ++k)
            if (slot.Order[k] != question.Answer) wrong.push_back(k);
          wrong.erase(wrong.begin() + context.Random.Uniform(static_cast<std::uint32_t>(wrong.size())));
          side.Coins -= context.Settings.RemoveOptionsCost;
          slot.OptionsRemoved = true;
          std::vector<std::string> left;
          for (std::int32_t k = 0; k < 4; ++k)
            if (std::find(wrong.begin(), wrong.end(), k) == wrong.end()) left.push_back(slot.Wire.Options[k]);
          botOptions = std::move(left);
        }
        botStep = BotStep::Answer;
        botDue = now + 2 + context.Random.Uniform(1001) / 1000.0;
        break;
      }
      case BotStep::Answer: {
        if (openTile < 0 || botOptions.empty()) {
          botStep = BotStep::Done;
          break;
        }
        auto tile = openTile;
        auto option = botOptions[context.Random.Uniform(static_cast<std::uint32_t>(botOptions.size()))];
        botStep = BotStep::Open;
        botDue = now + 4;
        AnswerTile(human, bot, tile, option);  // may end the turn, which resets the plan
        break;
      }
      case BotStep::Done:
        break;
    }
  }
}

// --- Checkpoints ---------------------------------------------------------------------------------------------

std::string Match::Checkpoint() const {
  nlohmann::ordered_json j;
  j["version"] = 1;
  j["map"] = map.Id();
  j["bank_size"] = context.Bank.Size();
  j["first_turn"] = firstTurn;
  j["running"] = phase == Phase::Running;
  j["current"] = current;
  j["round"] = round;
  j["last_opened"] = lastOpened;
  j["game_left"] = phase == Phase::Running ? std::max(0.0, gameDeadline - Now()) : context.Settings.MatchSeconds;
  auto& out = j["sides"] = nlohmann::ordered_json::array();
  for (const auto& side : sides) {
    nlohmann::ordered_json s;
    s["user_id"] = side.UserId;
    s["is_bot"] = side.IsBot;
    s["card"] = engine::json::ToJson(side.Card);
    s["stickers"] = side.Stickers;
    s["score"] = side.Score;
    s["coins"] = side.Coins;
    out.push_back(std::move(s));
  }
  auto& cells = j["tiles"] = nlohmann::ordered_json::array();
  for (const auto& t : tiles)
    cells.push_back({{"question", t.Question}, {"order", t.Order}, {"owner", t.Owner}, {"gold", t.Gold}});
  return j.dump();
}

std::unique_ptr<Match> Match::Resume(const MatchContext& context, std::uint64_t id, const maps::MapSet& maps,
                                     std::string_view checkpoint) {
  try {
    auto j = nlohmann::ordered_json::parse(checkpoint);
    if (j.at("version").get<int>() != 1) throw std::runtime_error("unknown checkpoint version");
    const auto* map = maps.Find(j.at("map").get<std::string>());
    if (!map) throw std::runtime_error("the match's map is not served any more");
    if (j.at("bank_size").get<std::size_t>() != context.Bank.Size())
      throw std::runtime_error("the question bank changed since the checkpoint");
    std::array<Side, 2> sides;
    for (int s = 0; s < 2; ++s) {
      const auto& in = j.at("sides").at(s);
      sides[s].UserId = in.at("user_id").get<std::string>();
      sides[s].IsBot = in.at("is_bot").get<bool>();
      sides[s].Card = engine::json::FromJson<Tarkamon::MatchedPlayer>(in.at("card"));
      for (const auto& sticker : in.at("stickers")) sides[s].Stickers.insert(sticker.get<std::string>());
    }
    int first = j.at("first_turn").get<int>() & 1;
    auto m = std::make_unique<Match>(context, id, *map, sides[0], sides[1], first);
    const auto& cells = j.at("tiles");
    if (cells.size() != m->tiles.size()) throw std::runtime_error("the map changed since the checkpoint");
    for (std::size_t t = 0; t < cells.size(); ++t) {
      auto question = cells[t].at("question").get<std::size_t>();
      auto order = cells[t].at("order").get<std::array<std::int32_t, 4>>();
      auto sorted = order;
      std::sort(sorted.begin(), sorted.end());
      if (question >= context.Bank.Size() || sorted != std::array<std::int32_t, 4>{0, 1, 2, 3})
        throw std::runtime_error("a tile of the checkpoint is not valid");
      m->SetQuestion(static_cast<std::int32_t>(t), question, order);
      auto owner = cells[t].at("owner").get<std::string>();
      if (!owner.empty() && m->SideOf(owner) < 0) throw std::runtime_error("a tile has an owner not in the match");
      m->tiles[t].Owner = owner;
      m->tiles[t].Gold = cells[t].at("gold").get<std::int32_t>();
    }
    m->deck.clear();
    m->lastOpened = j.value("last_opened", -1);
    if (!m->ValidTile(m->lastOpened)) m->lastOpened = -1;
    for (int s = 0; s < 2; ++s) {
      const auto& in = j.at("sides").at(s);
      m->sides[s].Score = in.at("score").get<std::int32_t>();
      m->sides[s].Coins = in.at("coins").get<std::int32_t>();
    }
    bool running = j.at("running").get<bool>();
    ResumePoint point{first, 1, static_cast<double>(context.Settings.MatchSeconds)};
    if (running)
      point = ResumePoint{j.at("current").get<int>() & 1, std::max(1, j.at("round").get<std::int32_t>()),
                          std::max(1.0, j.at("game_left").get<double>())};
    m->resumed = point;
    m->wasResumed = true;
    return m;
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("not a checkpoint: ") + e.what());
  }
}

}  // namespace tarkamon::server::match
