// The match's life: its tiles and their questions, whose turn it is, when it ends and who won.
#include "server/match/match.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/json/record_io.hpp"
#include "engine/log/log.hpp"
#include "protocol/wire/protocol.hpp"
#include "server/match/messages.hpp"

namespace tarkamon::server::match {

namespace protocol = Tarkamon::protocol;

Match::Match(const MatchContext& c, std::uint64_t matchId, const maps::GameMap& m, Side a, Side b, int first)
    : context(c), id(matchId), map(m), sides{std::move(a), std::move(b)}, firstTurn(first & 1), current(first & 1) {
  if (context.Bank.Size() <= map.Size())
    throw std::logic_error("the question bank must hold more questions than the map has tiles");
  onBoard.assign(context.Bank.Size(), false);
  lastMet.assign(context.Bank.Size(), 0);
  for (const auto& side : sides)
    for (const auto& [question, match] : side.Met)
      if (auto at = context.Bank.IndexOf(question))
        lastMet[*at] = std::max(lastMet[*at], std::min(match, kMetHere - 1));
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
      deckTier = kMetHere;
      for (std::size_t i = 0; i < onBoard.size(); ++i)
        if (!onBoard[i]) deckTier = std::min(deckTier, lastMet[i]);
      for (std::size_t i = 0; i < onBoard.size(); ++i)
        if (!onBoard[i] && lastMet[i] == deckTier) deck.push_back(i);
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
  if (had) {
    onBoard[slot.Question] = false;
    // A question back in the pool that is fresher than the deck's: the next draw refills from the freshest.
    if (lastMet[slot.Question] < deckTier) deck.clear();
  }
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

void Match::MarkMet(int side, std::size_t question) {
  lastMet[question] = kMetHere;
  auto id = context.Bank[question].Id;
  auto& mine = opened[side];
  if (std::find(mine.begin(), mine.end(), id) == mine.end()) mine.push_back(id);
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

void Match::SyncState(int side) {
  if (phase == Phase::WaitingReady && resumed && !sides[side].IsBot) Ready(side);
  SendTo(side, StateFrame(protocol::kGameState));
}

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
  const double now = Now();
  botSeen = {openTile, actionsLeft};
  botProgressAt = now;
  botDriven = false;
  botStep = BotStep::Done;
  botOptions.clear();
  boundaryCheckpoint = BuildCheckpoint();
  lastClockCheckpoint = now;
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
    if (phase == Phase::Running && now - lastClockCheckpoint >= kClockCheckpointSeconds) {
      lastClockCheckpoint = now;
      if (OnCheckpoint) OnCheckpoint(*this);
    }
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
}  // namespace tarkamon::server::match
