// The match's state as the players see it: the GameState record, and the same text written straight from the tiles'
// cached question texts (the frame every "game_state" and "game_started" carries).
#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "engine/json/record_io.hpp"
#include "protocol/wire/protocol.hpp"
#include "protocol/wire/wire_text.hpp"
#include "server/match/match.hpp"

namespace tarkamon::server::match {
namespace {

// Rounds to the nearest whole second and never goes below zero: 11.4 seconds left shows as 11, and
// 0.4 shows as 0 although the deadline has not passed yet.
std::int32_t SecondsLeft(double deadline, double now) {
  return static_cast<std::int32_t>(std::max(0L, std::lround(deadline - now)));
}

// The pieces of StateFrame's text, put together from the protocol's names: the envelope, then GameState's members in
// the order the record declares them (its text must equal the record writer's byte for byte).
namespace protocol = Tarkamon::protocol;
using Tarkamon::wire_text::Key;
using Tarkamon::wire_text::Text;
// Each piece holds all the punctuation that comes before its value, so StateFrame only alternates
// pieces and values. The first member of an object starts with a brace, later ones with a comma,
// so moving a member means changing its lead character too.
constexpr auto kTypeKey = Key('{', protocol::kType);
// Opens the nested data object as well; the first of the two braces at the end of StateFrame
// closes it.
constexpr auto kDataAndRoundNumberKey = Key(',', protocol::kData) + Key('{', protocol::state::kRoundNumber);
constexpr auto kMaxTurnActionsKey = Key(',', protocol::state::kMaxTurnActions);
constexpr auto kMaxTimePerTurnKey = Key(',', protocol::state::kMaxTimePerTurn);
constexpr auto kTurnActionsLeftKey = Key(',', protocol::state::kTurnActionsLeft);
constexpr auto kCurrentTurnKey = Key(',', protocol::state::kCurrentTurn);
constexpr auto kRemainingRoundTimeKey = Key(',', protocol::state::kRemainingRoundTime);
constexpr auto kRemainingGameTimeKey = Key(',', protocol::state::kRemainingGameTime);
constexpr auto kLastOpenedTileIdKey = Key(',', protocol::state::kLastOpenedTileId);
// The bracket opened here is closed by kScoresKey, so a match without tiles would still give a
// valid empty array.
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

}  // namespace

// The record form of what StateFrame writes as text. The two work out the phase times separately,
// so a change to a rule here has to be made there too.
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
      // A resumed match shows the time its players had left, not a new match's.
      s.RemainingGameTime = resumed ? resumed->GameLeft : context.Settings.MatchSeconds;
      break;
    case Phase::Running:
      // The turn cannot outlast the match: with 25 seconds left in the turn but 12 in the match,
      // both times show 12.
      s.RemainingRoundTime = SecondsLeft(std::min(turnDeadline, gameDeadline), now);
      s.RemainingGameTime = SecondsLeft(gameDeadline, now);
      break;
    case Phase::Ended:
      // An ended match has no turn to time, while its game time is still measured against
      // gameDeadline.
      s.RemainingRoundTime = 0;
      s.RemainingGameTime = SecondsLeft(gameDeadline, now);
      break;
  }
  s.LastOpenedTileID = lastOpened;
  s.Tiles.reserve(tiles.size());
  // A tile's id on the wire is its index in tiles, so the order of that vector must not change
  // during a match.
  for (std::size_t i = 0; i < tiles.size(); ++i)
    s.Tiles.push_back(Tarkamon::Tile{static_cast<std::int32_t>(i), tiles[i].Wire, tiles[i].Owner, tiles[i].Gold});
  // Both maps are optional members of the record and have to exist before the loop below can fill
  // them.
  s.Scores.emplace();
  s.Coins.emplace();
  for (const auto& side : sides) {
    (*s.Scores)[side.UserId] = side.Score;
    (*s.Coins)[side.UserId] = side.Coins;
  }
  s.MapID = map.Id();
  return s;
}

// Appends everything to one string, using question texts, user ids and a map id that are already
// JSON, so only the type and the numbers are turned into text on each call.
Frame Match::StateFrame(std::string_view type) const {
  // The members in the order GameState declares them; maps of user ids in key order, as std::map writes them.
  double now = Now();
  // The zeros matter: the Ended case sets only gameTime and leaves roundTime at 0, as Snapshot
  // does.
  std::int32_t roundTime = 0, gameTime = 0;
  switch (phase) {
    case Phase::WaitingReady:
      roundTime = context.Settings.TurnSeconds;
      gameTime = resumed ? static_cast<std::int32_t>(resumed->GameLeft) : context.Settings.MatchSeconds;
      break;
    case Phase::Running:
      roundTime = SecondsLeft(std::min(turnDeadline, gameDeadline), now);
      gameTime = SecondsLeft(gameDeadline, now);
      break;
    case Phase::Ended:
      gameTime = SecondsLeft(gameDeadline, now);
      break;
  }
  // Only a capacity estimate, to avoid regrowing the string: 20 tiles with 300-byte questions
  // reserve 512 + 20 x 396 = 8432 bytes. A longer text still comes out right.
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
  // quotedIds runs parallel to sides and its entries go in without further escaping.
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
    // An unowned tile gives -1 and is written as an empty string. An owner that is not side 0 is
    // taken to be side 1, without comparing the id.
    int owner = t.Owner.empty() ? -1 : t.Owner == sides[0].UserId ? 0 : 1;
    out += owner < 0 ? std::string(R"("")") : quotedIds[owner];
    out += kTileGoldKey.View();
    out += std::to_string(t.Gold);
    out += '}';
  }
  // Picks the side whose id sorts first, to match the key order of the record's maps. With "u9" as
  // side 0 and "bot_3" as side 1, low is 1 and the bot's entry is written first.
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
  // The text is moved into a shared constant string, so everyone who holds the frame reads the
  // same buffer and nobody can alter it.
  return std::make_shared<const std::string>(std::move(out));
}
}  // namespace tarkamon::server::match
