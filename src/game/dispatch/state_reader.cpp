/*
 * Turns the parser's events into a GameState with two stacks that grow and shrink together: an
 * opened object or array pushes a Frame, a key sets the pending Member of the top frame, and the
 * value that follows takes that Member to learn where it is stored. The frame decides which lookup
 * a key goes through, so the same key can mean different things at different levels. A callback
 * that returns false ends the parse, and ReadStateMessage then returns nullopt, so a half-filled
 * state never leaves.
 */
#include "game/dispatch/state_reader.hpp"

#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/json/text.hpp"
#include "protocol/wire/protocol.hpp"

namespace Tarkamon {
namespace {

using Json = nlohmann::json;

// Where the reader is: one frame per open object or array it understands.
enum class Frame { Envelope, State, Tiles, Tile, Question, Options, IntMap, Skip };

// The member of the open object whose value comes next.
enum class Member {
  // No key is waiting, which at a value means an array element, since in an object a key precedes
  // each value.
  None,
  // A key that is not declared for its frame: its value is accepted whatever its kind and dropped.
  Unknown,
  // envelope
  Type,
  Data,
  // GameState
  RoundNumber,
  MaxTurnActions,
  MaxTimePerTurn,
  TurnActionsLeft,
  CurrentTurn,
  RemainingRoundTime,
  RemainingGameTime,
  LastOpenedTileID,
  Tiles,
  Scores,
  MapID,
  Coins,
  // Tile
  TileId,
  TileQuestion,
  PlayerId,
  Gold,
  // Question
  QuestionId,
  Text,
  Options,
  Topic,
  DifficultyLevel,
  // an entry of scores or coins
  MapEntry,
};

Member EnvelopeMember(const std::string& k) {
  if (k == protocol::kType) return Member::Type;
  if (k == protocol::kData) return Member::Data;
  return Member::Unknown;
}

// Every member GameState declares, and only those (checked below against its record fields).
constexpr std::pair<const char*, Member> kStateMembers[] = {
    {protocol::state::kRoundNumber, Member::RoundNumber},
    {protocol::state::kMaxTurnActions, Member::MaxTurnActions},
    {protocol::state::kMaxTimePerTurn, Member::MaxTimePerTurn},
    {protocol::state::kTurnActionsLeft, Member::TurnActionsLeft},
    {protocol::state::kCurrentTurn, Member::CurrentTurn},
    {protocol::state::kRemainingRoundTime, Member::RemainingRoundTime},
    {protocol::state::kRemainingGameTime, Member::RemainingGameTime},
    {protocol::state::kLastOpenedTileId, Member::LastOpenedTileID},
    {protocol::state::kTiles, Member::Tiles},
    {protocol::state::kScores, Member::Scores},
    {protocol::state::kMapId, Member::MapID},
    {protocol::state::kCoins, Member::Coins},
};
// Compares counts, so a thirteenth field in GameState stops the build until the table has a row
// for it; otherwise its key would be Unknown and its value silently dropped.
static_assert(std::size(kStateMembers) == std::tuple_size_v<decltype(GameState::JsonFields())> &&
                  std::size(kStateMembers) == std::size(protocol::state::kFields),
              "the fast reader must know every member of GameState");
// The 4 stands for the branches of TileMember, which cannot be counted at compile time. Add the
// branch, and the storing case in Reader, before raising it.
static_assert(std::tuple_size_v<decltype(Tile::JsonFields())> == std::size(protocol::tile::kFields) &&
                  std::size(protocol::tile::kFields) == 4,
              "the fast reader must know every member of Tile (TileMember)");
// The same guard for QuestionMember and its 5 branches.
static_assert(std::tuple_size_v<decltype(Question::JsonFields())> == std::size(protocol::question::kFields) &&
                  std::size(protocol::question::kFields) == 5,
              "the fast reader must know every member of Question (QuestionMember)");

Member StateMember(const std::string& k) {
  for (const auto& [name, m] : kStateMembers)
    if (k == name) return m;
  return Member::Unknown;
}

Member TileMember(const std::string& k) {
  if (k == protocol::tile::kId) return Member::TileId;
  if (k == protocol::tile::kQuestion) return Member::TileQuestion;
  if (k == protocol::tile::kPlayerId) return Member::PlayerId;
  if (k == protocol::tile::kGold) return Member::Gold;
  return Member::Unknown;
}

Member QuestionMember(const std::string& k) {
  if (k == protocol::question::kId) return Member::QuestionId;
  if (k == protocol::question::kText) return Member::Text;
  if (k == protocol::question::kOptions) return Member::Options;
  if (k == protocol::question::kTopic) return Member::Topic;
  if (k == protocol::question::kDifficultyLevel) return Member::DifficultyLevel;
  return Member::Unknown;
}

class Reader final : public nlohmann::json_sax<Json> {
 public:
  std::string type;
  GameState state;
  bool sawType = false, sawData = false;

  bool null() override { return Scalar(); }
  bool boolean(bool) override { return Scalar(); }
  bool number_integer(number_integer_t v) override { return Integer(v); }
  bool number_unsigned(number_unsigned_t v) override {
    // The parser reports non-negative integers as unsigned. Above 9223372036854775807 the cast
    // below would not keep the value, so the whole text is declined, even if the number sits in a
    // skipped part.
    if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) return false;
    return Integer(static_cast<std::int64_t>(v));
  }
  // A number written as 30.0 arrives here and not as an integer, so it is declined for a declared
  // member.
  bool number_float(number_float_t, const string_t&) override { return Scalar(); }
  bool binary(binary_t&) override { return false; }

  bool string(string_t& v) override {
    if (Top() == Frame::Skip) return true;
    switch (Take()) {
      case Member::Unknown:
        return true;
      case Member::Type:
        // A second "type" or "data" in the envelope declines the text, unlike repeated members
        // further down, where the last one wins.
        if (sawType) return false;
        sawType = true;
        type = std::move(v);
        // Any other type is read the ordinary way; no need to go on.
        return type == protocol::kGameState || type == protocol::kGameStarted;
      case Member::CurrentTurn:
        state.CurrentTurn = std::move(v);
        return true;
      case Member::MapID:
        state.MapID = std::move(v);
        return true;
      case Member::PlayerId:
        state.Tiles.back().PlayerId = std::move(v);
        return true;
      case Member::Text:
        state.Tiles.back().Question->Text = std::move(v);
        return true;
      case Member::Topic:
        state.Tiles.back().Question->Topic = std::move(v);
        return true;
      case Member::None:
        // Take leaves the frame stack alone, so Top is still the array holding this element; a
        // string directly among the tiles is refused.
        if (Top() == Frame::Options) {
          state.Tiles.back().Question->Options.push_back(std::move(v));
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  bool start_object(std::size_t) override {
    // Counts skipped levels too, so deep nesting under an unknown key is also declined.
    if (++depth > engine::json::kMaxDepth) return false;
    // Must come before the Skip test: Top answers Skip when no frame is open, and the root object
    // would otherwise be skipped whole.
    if (frames.empty()) return Push(Frame::Envelope);
    if (Top() == Frame::Skip) return Push(Frame::Skip);
    switch (Take()) {
      case Member::Unknown:
        return Push(Frame::Skip);
      case Member::Data:
        if (sawData) return false;
        sawData = true;
        return Push(Frame::State);
      case Member::Scores:
        return StartMap(state.Scores);
      case Member::Coins:
        return StartMap(state.Coins);
      case Member::TileQuestion:
        // Starts a fresh question, so a repeated one keeps nothing of the first, and the Question
        // frame can rely on the optional being filled.
        state.Tiles.back().Question.emplace();
        return Push(Frame::Question);
      case Member::None:
        if (Top() == Frame::Tiles) {
          // Tile and question values are stored through Tiles.back(), never a kept pointer,
          // because growing the vector may move its elements.
          state.Tiles.emplace_back();
          return Push(Frame::Tile);
        }
        return false;
      default:
        return false;
    }
  }

  bool key(string_t& k) override {
    switch (Top()) {
      case Frame::Skip:
        // Pending stays untouched, as values inside a skipped part are accepted before Take is
        // reached.
        return true;
      case Frame::Envelope:
        pending.back() = EnvelopeMember(k);
        break;
      case Frame::State:
        pending.back() = StateMember(k);
        break;
      case Frame::Tile:
        pending.back() = TileMember(k);
        break;
      case Frame::Question:
        pending.back() = QuestionMember(k);
        break;
      case Frame::IntMap:
        mapKey = std::move(k);
        pending.back() = Member::MapEntry;
        break;
      default:
        return false;
    }
    return true;
  }

  bool end_object() override {
    --depth;
    Pop();
    return true;
  }

  bool start_array(std::size_t) override {
    if (++depth > engine::json::kMaxDepth) return false;
    if (frames.empty()) return false;
    if (Top() == Frame::Skip) return Push(Frame::Skip);
    switch (Take()) {
      case Member::Unknown:
        return Push(Frame::Skip);
      case Member::Tiles:
        // Drops the elements of an earlier array under the same key, so a repeated member is
        // replaced, not extended.
        state.Tiles.clear();
        return Push(Frame::Tiles);
      case Member::Options:
        state.Tiles.back().Question->Options.clear();
        return Push(Frame::Options);
      default:
        return false;
    }
  }

  bool end_array() override {
    --depth;
    Pop();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Answering Skip for an empty stack lets a bare root value such as 5 pass without Take reading
  // an empty vector; ReadStateMessage then rejects it for lacking both members.
  Frame Top() const { return frames.empty() ? Frame::Skip : frames.back(); }
  // The member the next value belongs to (None for an array element), forgotten once taken.
  Member Take() {
    Member m = pending.back();
    // The reset must happen before Push, which would make the child's entry the last one.
    pending.back() = Member::None;
    return m;
  }
  bool Push(Frame f) {
    frames.push_back(f);
    pending.push_back(Member::None);
    return true;
  }
  void Pop() {
    frames.pop_back();
    pending.pop_back();
  }

  bool StartMap(std::optional<std::map<std::string, std::int32_t>>& map) {
    map.emplace();
    // Points into state, which stays in place until the parse is over.
    intMap = &*map;
    return Push(Frame::IntMap);
  }

  // A scalar that is neither a string nor an integer: fine where it is skipped, a reason to give up elsewhere.
  bool Scalar() {
    if (Top() == Frame::Skip) return true;
    return Take() == Member::Unknown;
  }

  static bool Int32(std::int64_t v, std::int32_t& out) {
    // 2147483647 passes and 2147483648 declines the text; nothing is truncated.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }

  bool Integer(std::int64_t v) {
    if (Top() == Frame::Skip) return true;
    switch (Take()) {
      case Member::Unknown:
        return true;
      case Member::RoundNumber:
        return Int32(v, state.RoundNumber);
      case Member::MaxTurnActions:
        return Int32(v, state.MaxTurnActions);
      case Member::MaxTimePerTurn:
        return Int32(v, state.MaxTimePerTurn);
      case Member::TurnActionsLeft:
        return Int32(v, state.TurnActionsLeft);
      case Member::RemainingRoundTime:
        return Int32(v, state.RemainingRoundTime);
      case Member::RemainingGameTime:
        return Int32(v, state.RemainingGameTime);
      case Member::LastOpenedTileID:
        return Int32(v, state.LastOpenedTileID);
      case Member::TileId:
        return Int32(v, state.Tiles.back().Id);
      case Member::Gold:
        return Int32(v, state.Tiles.back().Gold);
      case Member::QuestionId:
        // The one number stored without Int32: 5000000000 is accepted here but declined as a tile
        // id.
        state.Tiles.back().Question->Id = v;
        return true;
      case Member::DifficultyLevel:
        return Int32(v, state.Tiles.back().Question->DifficultyLevel);
      case Member::MapEntry: {
        std::int32_t value = 0;
        if (!Int32(v, value)) return false;
        // A user listed twice in the same map keeps the later value.
        intMap->insert_or_assign(std::move(mapKey), value);
        return true;
      }
      default:
        return false;
    }
  }

  std::vector<Frame> frames;
  // Runs parallel to frames: pending.back() belongs to frames.back().
  std::vector<Member> pending;
  std::map<std::string, std::int32_t>* intMap = nullptr;
  // Holds the entry's key between key() and the integer that completes it.
  std::string mapKey;
  int depth = 0;
};

}  // namespace

std::optional<StateMessage> ReadStateMessage(std::string_view json) {
  Reader reader;
  // Text left over after the root value also fails the parse.
  if (!Json::sax_parse(json, &reader)) return std::nullopt;
  if (!reader.sawType || !reader.sawData) return std::nullopt;
  return StateMessage{std::move(reader.type), std::move(reader.state)};
}

}  // namespace Tarkamon
